# Thin wrapper over CMake, one target for each everyday job. Each target
# first installs the Debian packages it needs (tools/need_packages.sh, which
# says nothing when all are there); ./play and ./check do the same for make.
#   make run       build the engine alone (no tests) and start it
#   make uci       build vorne-uci alone, for UCI GUIs
#   make test      build and run every test, tier by tier: native, sanitize,
#                  tsan, web, gui, readme (make test-native etc.: one tier)
#   make quick     the optimised build's tests, without the GUI and slow ones
#                  (the labels "gui" and "slow")
#   make fuzz      fuzz the three front ends, FUZZ_SECONDS each (default 60)
#   make match     a match, headless, several games at once: ENGINE, OPPONENT,
#                  GAMES, TC (time control), PGN, CONCURRENCY, ENGINE_OPTIONS,
#                  OPPONENT_OPTIONS
#   make xboard-match  the same match in XBoard, one game at a time
#   make ladder    vorne-uci against the Debian engines, a table at the end
#   make sprt      vorne-uci against itself (BASE_OPTIONS) or a revision (BASE),
#                  stopped by an SPRT (ELO0, ELO1)
#   make wac       the "Win at Chess" positions solved, WAC_TIME s (or WAC_NODES) each
#   make calibrate the levels (UCI_Elo) against Stockfish's anchors and each other,
#                  their ratings fitted into LEVELS_JSON
#   make compare   speed against BASELINE (a revision), RUNS runs each
#   make pictures  regenerate the pictures into PICTURES_DIR
#   make latency   how fast vorne-uci answers isready, stop and the end of input
#                  while it thinks (FLOOD=MB: behind that many waiting lines)
#   make tune-data the strong evaluation's positions by self-play: TUNE_GAMES
#                  games at TUNE_NODES nodes a move, in JOBS processes, into TUNE_DATA
#   make tune      Texel's tuner on TUNE_DATA (TUNE_EPOCHS): the new weights
#                  into $(BUILD)/tune/strong_weights.cpp, to copy over eval/'s
#   make wdl-fit   UCI_ShowWDL's model fitted to TUNE_DATA's results (WDL_SAMPLE
#                  positions searched at TUNE_NODES): the line for uci/wdl.cpp
#   make install   both programs and their manual pages, under DESTDIR + PREFIX
#   make uninstall what make install put there, and the folders it made
#   make deb       the Debian package, into build/deb (the web page first, as
#                  make web builds it: the package holds it), checked by lintian
#   make web       the WebAssembly engine (Node's vorne-uci.js, the Web Worker)
#                  and the page around it, into build/web
#   make serve     make web, then serve build/web on localhost and print the address
#   make web-report  the page measured: Lighthouse (3 runs), its weight, its load time
# TESTS=REGEX runs only the matching tests (ctest -R) in test, test-TIER
# and quick. BUILD=DIR puts every build folder (release, sanitize, tsan,
# wasm, web, web-modules, ...) under DIR instead of build.
# Set-up and build messages go to stderr, so `make run < game.txt` prints only
# what the engine writes.

JOBS ?= 2
BUILD ?= build
RELEASE := $(BUILD)/release
SANITIZE := $(BUILD)/sanitize
TSAN := $(BUILD)/tsan
WASM := $(BUILD)/wasm
WEB := $(BUILD)/web
# The tiers of make test (tests/run_tiers.sh), each also make test-TIER.
TIERS := native sanitize tsan web gui readme
# A word in single quotes for the shell, quotes inside it too.
quote = '$(subst ','\'',$(1))'
# A build folder's path from /, for what is printed or passed on.
absolute = $(if $(filter /%,$(1)),$(1),$(CURDIR)/$(1))
NEED := tools/need_packages.sh
CTEST_FLAGS = --output-on-failure -j $(JOBS) $(if $(TESTS),-R '$(TESTS)')

FUZZ_SECONDS ?= 60
ENGINE ?= vorne
OPPONENT ?= fairymax
GAMES ?= 40
TC ?= 0:20+0.2
# Games at once in the matches and positions at once in make wac; the
# engines are single-threaded.
CONCURRENCY ?= $(JOBS)
# Engine options as NAME=VALUE words (e.g. ENGINE_OPTIONS="Search=Strong Hash=64");
# BASE_OPTIONS are those of make sprt's other side, BASE its revision (empty:
# this tree's vorne-uci).
ENGINE_OPTIONS ?=
OPPONENT_OPTIONS ?=
BASE ?=
BASE_OPTIONS ?=
ELO0 ?= 0
ELO1 ?= 5
SPRT_GAMES ?= 20000
SPRT_TC ?= 10+0.1
LADDER_TC ?= 10+0.1
WAC_TIME ?= 1
CALIBRATE_GAMES ?= 20
CALIBRATE_TC ?= 10+0.1
CALIBRATE_LEVELS ?= 400 600 800 1000 1200 1400 1600 1800 2000 2200
LEVELS_JSON ?= strength/levels.json
WAC_NODES ?=
# The games of every match are kept; the shell fills in the date.
PGN ?= $(BUILD)/matches/$(ENGINE)-$(notdir $(firstword $(OPPONENT)))-$$(date +%Y%m%d-%H%M%S).pgn
# The baseline revision of make compare: the one perf/compare.sh names.
BASELINE ?= $(shell cat perf/baseline_revision)
RUNS ?= 5
PICTURES_DIR ?= docs/images
TRIES ?= 200
FLOOD ?= 0
# GNU's conventions: PREFIX is where the programs will be found, DESTDIR a
# staging folder put in front of it (empty: install in place). Root's
# default is on PATH already; a user's is ~/.profile's bin.
PREFIX ?= $(if $(filter 0,$(shell id -u)),/usr/local,$(HOME)/.local)
DESTDIR ?=
DEB := $(BUILD)/deb
TUNE_DATA ?= $(BUILD)/tune/positions.txt
TUNE_GAMES ?= 6000
TUNE_NODES ?= 8000
TUNE_EPOCHS ?= 3000
WDL_SAMPLE ?= 30000
# make serve's port; 0: any free one.
PORT ?= 0

.PHONY: run engine uci release sanitize tsan test $(TIERS:%=test-%) quick fuzz match xboard-match ladder sprt wac calibrate compare pictures latency tune-data tune wdl-fit install uninstall deb web serve web-report clean

# The engine alone, quietly; build/release is configured the first time only.
engine:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS)

run: engine
	@$(call absolute,$(RELEASE))/vorne

# vorne-uci alone, quietly, the same way; its path is what a GUI wants.
uci:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne-uci
	@echo "$(call absolute,$(RELEASE))/vorne-uci"

# Everything, tests included: (re)configures when the tests are not set up.
# The web tests of every build find make web's output in $(WEB).
release:
	@$(NEED) quick
	@grep -qs '^BUILD_TESTING:BOOL=ON$$' $(RELEASE)/CMakeCache.txt || \
	    cmake -S . -B $(RELEASE) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DVORNE_WEB_DIR="$(call absolute,$(WEB))" 1>&2
	@cmake --build $(RELEASE) -j $(JOBS) 1>&2

sanitize:
	@$(NEED) quick
	@[ -f $(SANITIZE)/CMakeCache.txt ] || \
	    cmake -S . -B $(SANITIZE) -DCMAKE_BUILD_TYPE=Debug -DVORNE_SANITIZE=ON -DVORNE_WEB_DIR="$(call absolute,$(WEB))" 1>&2
	@cmake --build $(SANITIZE) -j $(JOBS) 1>&2

# vorne-uci and the tests of its threads only, under ThreadSanitizer.
tsan:
	@$(NEED) quick
	@[ -f $(TSAN)/CMakeCache.txt ] || \
	    cmake -S . -B $(TSAN) -DCMAKE_BUILD_TYPE=Debug -DVORNE_TSAN=ON -DVORNE_WEB_DIR="$(call absolute,$(WEB))" 1>&2
	@cmake --build $(TSAN) -j $(JOBS) --target vorne-uci uci_session_tests 1>&2

# The suites tier by tier (tests/run_tiers.sh): a tier whose build or
# tools fail is reported by name, and the others still run; make test then
# fails, naming each failed tier and why. make test-TIER runs one tier;
# DRY_RUN=1 prints the steps instead; ENTRY=LINE runs one README command
# (make test-readme ENTRY='make web').
TIER_RUN = BUILD=$(call quote,$(BUILD)) RELEASE=$(call quote,$(RELEASE)) SANITIZE=$(call quote,$(SANITIZE)) \
    TSAN=$(call quote,$(TSAN)) JOBS=$(call quote,$(JOBS)) TESTS=$(call quote,$(TESTS)) ENTRY=$(call quote,$(ENTRY)) \
    DRY_RUN=$(call quote,$(DRY_RUN)) MAKE=$(call quote,$(MAKE)) tests/run_tiers.sh
test:
	@$(TIER_RUN) $(TIERS)

$(TIERS:%=test-%):
	@$(TIER_RUN) $(@:test-%=%)

# The labels "gui" and "slow" mark what needs an X server or a browser (the
# XBoard games, the page in Chromium) and the long commands.
quick:
	@$(TIER_RUN) quick

fuzz:
	@$(NEED) fuzz
	tests/fuzz/run_fuzz.sh $(FUZZ_SECONDS)

# Each option word as --engine-option NAME=VALUE (or the flag given).
options = $(foreach option,$(2),$(1) '$(option)')

match:
	@$(NEED) match
	@tools/build_engine.sh $(RELEASE) $(JOBS) $(ENGINE)
	BUILD="$(BUILD)" strength/match.sh --engine $(RELEASE)/$(ENGINE) $(call options,--engine-option,$(ENGINE_OPTIONS)) \
	    --opponent "$(OPPONENT)" $(call options,--opponent-option,$(OPPONENT_OPTIONS)) \
	    --games $(GAMES) --tc $(TC) --concurrency $(CONCURRENCY) --pgn "$(PGN)"

xboard-match:
	@$(NEED) xboard-match
	@tools/build_engine.sh $(RELEASE) $(JOBS) $(ENGINE)
	MATCH_PGN="$(PGN)" strength/run_match.sh $(RELEASE)/$(ENGINE) "$(OPPONENT)" $(GAMES) $(TC)

# GAMES against each rung of strength/ladder.sh (LADDER: some of them).
ladder:
	@$(NEED) match
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne-uci
	BUILD="$(BUILD)" strength/ladder.sh --engine $(RELEASE)/vorne-uci $(call options,--engine-option,$(ENGINE_OPTIONS)) \
	    --games $(GAMES) --tc $(LADDER_TC) --concurrency $(CONCURRENCY) \
	    --pgn $(BUILD)/matches/ladder-$$(date +%Y%m%d-%H%M%S).pgn

# This tree's vorne-uci with ENGINE_OPTIONS against BASE's (or its own)
# with BASE_OPTIONS, until the SPRT decides (or SPRT_GAMES games).
sprt:
	@$(NEED) match git
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne-uci
	@base=$(if $(BASE),$$(strength/build_revision.sh '$(BASE)' $(BUILD) $(JOBS)) || exit 1,$(RELEASE)/vorne-uci); \
	set -x; BUILD="$(BUILD)" strength/match.sh --engine $(RELEASE)/vorne-uci $(call options,--engine-option,$(ENGINE_OPTIONS)) \
	    --opponent "$$base" $(call options,--opponent-option,$(BASE_OPTIONS)) $(if $(BASE),--opponent-name 'vorne-uci $(BASE)$(if $(BASE_OPTIONS), $(BASE_OPTIONS))') \
	    --games $(SPRT_GAMES) --tc $(SPRT_TC) --concurrency $(CONCURRENCY) --sprt $(ELO0) $(ELO1) \
	    --pgn $(BUILD)/matches/sprt-$$(date +%Y%m%d-%H%M%S).pgn

wac:
	@$(NEED) match
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne-uci
	BUILD="$(BUILD)" strength/wac.sh --engine $(RELEASE)/vorne-uci $(call options,--engine-option,$(ENGINE_OPTIONS)) \
	    $(if $(WAC_NODES),--nodes $(WAC_NODES),--time $(WAC_TIME)) --concurrency $(CONCURRENCY)

# Every level in CALIBRATE_LEVELS against its anchors (and, below 1350, the
# next level up), CALIBRATE_GAMES games a pairing; prints how long it took.
calibrate:
	@$(NEED) match
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne-uci
	BUILD="$(BUILD)" strength/calibrate.sh --engine $(call absolute,$(RELEASE))/vorne-uci --levels "$(CALIBRATE_LEVELS)" \
	    --games $(CALIBRATE_GAMES) --tc $(CALIBRATE_TC) --concurrency $(CONCURRENCY) --json "$(LEVELS_JSON)"

compare: engine
	@$(NEED) play git
	perf/compare.sh $(BASELINE) $(RUNS)

pictures: engine web
	@$(NEED) pictures
	docs/images/render.sh $(PICTURES_DIR)
	docs/images/console_game.sh $(RELEASE)/vorne $(PICTURES_DIR)/console_game.png
	PICTURES_DIR=$(PICTURES_DIR) tests/web/browser_test.sh "$(call absolute,$(WEB))" page_test.mjs

latency:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne-uci
	@tools/build_engine.sh $(RELEASE) $(JOBS) uci_latency
	$(RELEASE)/uci_latency $(if $(filter-out 0,$(FLOOD)),--flood $(FLOOD)) $(RELEASE)/vorne-uci $(TRIES)

tune-data:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS) selfplay
	@mkdir -p $(dir $(TUNE_DATA))
	tune/make_data.sh $(TUNE_DATA) $(TUNE_GAMES) $(JOBS) $(TUNE_NODES) $(RELEASE)

tune:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS) tune
	@mkdir -p $(BUILD)/tune
	$(RELEASE)/tune/tune $(TUNE_DATA) $(TUNE_EPOCHS) > $(BUILD)/tune/strong_weights.cpp

wdl-fit:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS) wdl_fit
	@test -s $(TUNE_DATA) || $(MAKE) --no-print-directory tune-data
	$(RELEASE)/tune/wdl_fit $(TUNE_DATA) $(WDL_SAMPLE) $(TUNE_NODES)

install:
	@$(NEED) play
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne
	@tools/build_engine.sh $(RELEASE) $(JOBS) vorne-uci
	@DESTDIR="$(DESTDIR)" tools/install.sh install "$(PREFIX)" $(RELEASE)

uninstall:
	@DESTDIR="$(DESTDIR)" tools/install.sh uninstall "$(PREFIX)"

# make web's two steps first (without the browser make web installs for
# the page's tests): the package holds the page.
deb:
	@$(NEED) deb
	@tools/build_wasm.sh $(WASM) $(WEB) $(JOBS)
	@tools/build_page.sh $(WEB)
	@tools/build_deb.sh $(DEB) $(WEB) $(JOBS)

# The WebAssembly engine, for Node and for web pages, then the page around
# it, into build/web (each build leaves the other's files alone).
web:
	@$(NEED) wasm
	@tools/build_wasm.sh $(WASM) $(WEB) $(JOBS)
	@$(NEED) web
	@tools/build_page.sh $(WEB)

# A plain static server, as any host would be: it prints the address.
serve: web
	@node web/serve.mjs $(WEB) $(PORT)

# RUNS is make compare's too: 3 unless given here.
web-report: web
	node tests/web/measure_page.mjs $(WEB) $(if $(filter command line,$(origin RUNS)),$(RUNS),3)

clean:
	rm -rf $(BUILD)
