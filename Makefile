# Thin wrapper over CMake so that the two everyday commands stay short:
#   make run    build the optimised engine and start it
#   make test   build and run every test, optimised and under sanitizers
# Build chatter goes to stderr, so that `make -s run < game.txt` prints only
# what the engine writes.

JOBS ?= 2
RELEASE := build/release
SANITIZE := build/sanitize

.PHONY: run release sanitize test clean

release:
	@cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release 1>&2
	@cmake --build $(RELEASE) -j $(JOBS) 1>&2

sanitize:
	@cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DVORNE_SANITIZE=ON 1>&2
	@cmake --build $(SANITIZE) -j $(JOBS) 1>&2

run: release
	@./$(RELEASE)/vorne

test: release sanitize
	ctest --test-dir $(RELEASE) --output-on-failure -j $(JOBS)
	ctest --test-dir $(SANITIZE) --output-on-failure -j $(JOBS)

clean:
	rm -rf build
