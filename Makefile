# Thin wrapper over CMake, one target for each everyday job. Each target
# first installs the Debian packages it needs (tools/need_packages.sh, which
# says nothing when all are there); ./play and ./check do the same for make.
#   make run       build the engine alone (no tests) and start it
#   make uci       build vorne-uci alone, for UCI GUIs
#   make test      build and run every test, optimised and under sanitizers
#   make quick     the optimised build's tests, without the GUI and slow ones
#   make fuzz      fuzz the three front ends, FUZZ_SECONDS each (default 60)
#   make match     a match in XBoard: ENGINE, OPPONENT, GAMES, TC (time control), PGN
#   make compare   speed against BASELINE (a revision), RUNS runs each
#   make pictures  regenerate the pictures into PICTURES_DIR
#   make latency   how fast vorne-uci answers isready and stop while it thinks
#   make install   both programs and their manual pages, under PREFIX
# TESTS=REGEX runs only the matching tests (ctest -R) in test and quick.
# Set-up and build messages go to stderr, so `make run < game.txt` prints only
# what the engine writes.

JOBS ?= 2
RELEASE := build/release
SANITIZE := build/sanitize
NEED := tools/need_packages.sh
CTEST_FLAGS = --output-on-failure -j $(JOBS) $(if $(TESTS),-R '$(TESTS)')

FUZZ_SECONDS ?= 60
ENGINE ?= vorne
OPPONENT ?= fairymax
GAMES ?= 40
TC ?= 0:20+0.2
# The games of every match are kept; the shell fills in the date.
PGN ?= build/matches/$(ENGINE)-$(notdir $(firstword $(OPPONENT)))-$$(date +%Y%m%d-%H%M%S).pgn
BASELINE ?= f098882
RUNS ?= 5
PICTURES_DIR ?= docs/images
TRIES ?= 200
PREFIX ?= $(HOME)/.local

.PHONY: run engine uci release sanitize test quick fuzz match compare pictures latency install clean

# The engine alone, quietly; build/release is configured the first time only.
engine:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS)

run: engine
	@./$(RELEASE)/vorne

# vorne-uci alone, quietly, the same way; its path is what a GUI wants.
uci:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne-uci
	@echo "$(CURDIR)/$(RELEASE)/vorne-uci"

# Everything, tests included: (re)configures when the tests are not set up.
release:
	@$(NEED) quick
	@grep -qs '^BUILD_TESTING:BOOL=ON$$' $(RELEASE)/CMakeCache.txt || \
	    cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON 1>&2
	@cmake --build $(RELEASE) -j $(JOBS) 1>&2

sanitize:
	@$(NEED) quick
	@[ -f $(SANITIZE)/CMakeCache.txt ] || \
	    cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DVORNE_SANITIZE=ON 1>&2
	@cmake --build $(SANITIZE) -j $(JOBS) 1>&2

# Packages first, then the builds one after the other (one apt-get at a time).
# The sanitizer suite runs even when the optimised one failed, so that one
# run reports both; the target fails if either did.
test:
	@$(NEED) test
	@$(MAKE) --no-print-directory release sanitize
	@failed=""; \
	echo "ctest --test-dir $(RELEASE) $(CTEST_FLAGS)"; \
	ctest --test-dir $(RELEASE) $(CTEST_FLAGS) || failed="the optimised suite"; \
	echo "ctest --test-dir $(SANITIZE) $(CTEST_FLAGS)"; \
	ctest --test-dir $(SANITIZE) $(CTEST_FLAGS) || failed="$${failed:+$$failed and }the sanitizer suite"; \
	[ -z "$$failed" ] || { echo "make test: $$failed failed" >&2; exit 1; }

# The labels "gui" and "slow" mark the XBoard games and the long commands.
quick:
	@$(NEED) quick
	@$(MAKE) --no-print-directory release
	ctest --test-dir $(RELEASE) $(CTEST_FLAGS) -LE 'gui|slow'

fuzz:
	@$(NEED) fuzz
	tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS)

match:
	@$(NEED) match
	@tools/build_engine.sh $(RELEASE) $(JOBS) $(ENGINE)
	MATCH_PGN="$(PGN)" strength/run_match.sh $(RELEASE)/$(ENGINE) "$(OPPONENT)" $(GAMES) $(TC)

compare: engine
	@$(NEED) play git
	perf/compare.sh $(BASELINE) $(RUNS)

pictures: engine
	@$(NEED) pictures
	docs/images/render.sh $(PICTURES_DIR)
	docs/images/console_game.sh $(RELEASE)/vorne $(PICTURES_DIR)/console_game.png

latency:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne-uci
	@tools/build_engine.sh $(RELEASE) $(JOBS) uci_latency
	$(RELEASE)/uci_latency $(RELEASE)/vorne-uci $(TRIES)

install:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne-uci
	@cmake --install $(RELEASE) --prefix "$(PREFIX)" 1>&2

clean:
	rm -rf build
