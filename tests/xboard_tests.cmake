# Xboard mode driven over pipes as a GUI drives it: each answer must be
# flushed before the next line is sent, and SIGINT must change nothing.
add_test(NAME xboard.pipe
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/xboard_pipe_test.sh $<TARGET_FILE:vorne>)
