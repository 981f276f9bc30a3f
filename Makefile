# Zerla Realms: the two commands of README.md, plus a few for developers.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CONFIG  ?= RelWithDebInfo
GAMEDIR := $(BUILD)/game

.PHONY: all bootstrap configure build play install package test test-asan test-tsan bench fuzz soak clean \
        web web-content serve-web package-web test-web

all: build

bootstrap:
	@sh scripts/bootstrap

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=$(CONFIG)

configure: bootstrap $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

play: build
	cd $(GAMEDIR) && ./ZerlaRealms083

# Installs the game under PREFIX (DESTDIR is honoured for staging).
PREFIX ?= /usr/local

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# The Debian package, $(BUILD)/zerla-realms_<version>_<arch>.deb.
package: build
	cd $(BUILD) && cpack -G DEB

# The window and dialog tests drive real programs under Xvfb and can miss a
# beat on a busy machine: a failing test gets one more try.
CTEST_FLAGS ?= --output-on-failure --repeat until-pass:2

test: build
	cd $(BUILD) && ctest $(CTEST_FLAGS) -j $(JOBS)

bench: build
	$(BUILD)/bench/zerla-bench
	$(BUILD)/bench/zerla-bench-sdl2

# The whole test suite with AddressSanitizer and UndefinedBehaviorSanitizer,
# in a build tree of its own.
ASAN_BUILD ?= build-asan

test-asan:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLA_SANITIZE=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	    LSAN_OPTIONS=suppressions=$(abspath tests/robustness/lsan_suppressions.txt) \
	    ctest $(CTEST_FLAGS) -j $(JOBS)

# The sound device's thread, the SID player's timer thread and the main
# thread under ThreadSanitizer, with music, effects and sub-tune changes;
# any report fails the run.
TSAN_BUILD ?= build-tsan
SHARED_TESTDATA ?= $(abspath ../shared/testdata)
TSAN_TUNE ?= $(SHARED_TESTDATA)/sid/nepzenek.sid
TSAN_MODULE ?= $(SHARED_TESTDATA)/xm/bgm.xm

test-tsan:
	CC=clang CXX=clang++ cmake -S . -B $(TSAN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	    -DCMAKE_C_FLAGS=-fsanitize=thread -DCMAKE_CXX_FLAGS=-fsanitize=thread \
	    -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread
	cmake --build $(TSAN_BUILD) -j $(JOBS) --target zerla-audio-threads
	TSAN_OPTIONS=halt_on_error=1:exitcode=66 $(TSAN_BUILD)/tests/robustness/zerla-audio-threads $(TSAN_TUNE) $(TSAN_MODULE) 5

# Attract mode for SOAK_FRAMES frames in turbo: resident memory and open
# descriptors must stay flat.
SOAK_FRAMES ?= 300000

soak: build
	$(BUILD)/tests/robustness/zerla-soak $(GAMEDIR) $(SOAK_FRAMES)

# Every fuzz target for FUZZ_SECONDS seconds (or those in FUZZ_TARGETS).
# Inputs: the committed seeds of fuzz/corpus/<name>/, the regression cases of
# fuzz/regressions/<name>/, seeds made from the game's content (fuzz-seeds,
# from $(GAMEDIR) when it is built) and for the SID loader the shared test
# tunes. Demo inputs are cut at 600 bytes: the flag byte, the demo header
# and 149 frames of four key bytes. What a run finds new is kept in
# build-fuzz/corpus/<name>/, a crash as build-fuzz/<name>-crash-*.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?= archive tga stage demo settings highscore sid cpu

fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLA_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target zerla-fuzzers
	$(FUZZ_BUILD)/fuzz/fuzz-seeds $(FUZZ_BUILD)/seeds $(GAMEDIR) $(SHARED_TESTDATA)/sid
	@status=0; root=$(abspath .); fb=$(abspath $(FUZZ_BUILD)); for name in $(FUZZ_TARGETS); do \
	    extra=; if [ $$name = sid ]; then extra=$(SHARED_TESTDATA)/sid; fi; \
	    if [ $$name = demo ]; then extra="$$extra -max_len=600"; fi; \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$name $(FUZZ_BUILD)/seeds/$$name fuzz/corpus/$$name fuzz/regressions/$$name; \
	    echo "== $$name: $(FUZZ_SECONDS) s"; \
	    if ! $$fb/fuzz/fuzz_$$name -max_total_time=$(FUZZ_SECONDS) -timeout=20 -print_final_stats=1 \
	        -artifact_prefix=$$fb/$$name- \
	        $$fb/corpus/$$name $$root/fuzz/corpus/$$name $$root/fuzz/regressions/$$name $$fb/seeds/$$name $$extra \
	        > $(FUZZ_BUILD)/$$name.log 2>&1; then \
	        echo "!! $$name: a finding, see $(FUZZ_BUILD)/$$name.log"; status=1; \
	    fi; \
	    grep -E "stat::number_of_executed_units|stat::new_units_added|^SUMMARY|Test unit written" $(FUZZ_BUILD)/$$name.log || true; \
	done; exit $$status

# The browser build: the game on its web backend, built with Debian's
# emscripten into WEB_BUILD, a static site in $(WEB_BUILD)/site/. The
# native build makes the content (pictures, music, sounds, demos). This
# node does not search Debian's JavaScript folder by itself: emscripten's
# optimizer needs acorn from there.
WEB_BUILD ?= build-web
WEB_SITE  := $(WEB_BUILD)/site
WEB_PORT  ?= 8085
WEB_ENV   := NODE_PATH=/usr/share/nodejs PUPPETEER_SKIP_DOWNLOAD=1
VERSION   := $(shell grep -m1 '^project' CMakeLists.txt | grep -o 'VERSION [0-9.]*' | cut -d' ' -f2)

web-content: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target stage-data data-archive music sounds attract-demos zerla-replay zerla-headless

web/node_modules/.package-lock.json: web/package.json web/package-lock.json
	cd web && $(WEB_ENV) npm ci --no-audit --no-fund

$(WEB_BUILD)/icons/favicon.png: tools/zerla-web-icons/zerla_web_icons.cpp src/setup/icon.cpp src/setup/icon.h
	mkdir -p $(WEB_BUILD)/icons
	c++ -std=c++20 -O1 -Isrc tools/zerla-web-icons/zerla_web_icons.cpp src/setup/icon.cpp -lpng -o $(WEB_BUILD)/icons/zerla-web-icons
	$(WEB_BUILD)/icons/zerla-web-icons $(WEB_BUILD)/icons/favicon.png $(WEB_BUILD)/icons/icon.png

web:
	@sh scripts/bootstrap web
	$(MAKE) web-content web/node_modules/.package-lock.json $(WEB_BUILD)/icons/favicon.png
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	    -DZERLA_CONTENT_DIR=$(abspath $(GAMEDIR)) -DZERLA_NATIVE_GENERATED=$(abspath $(BUILD))/generated \
	    -DZERLA_ICON_DIR=$(abspath $(WEB_BUILD)/icons) \
	    -DZERLA_NODE_MODULES=$(abspath web/node_modules)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)
	@echo "The site is in $(WEB_SITE)/"

serve-web:
	@test -f $(WEB_SITE)/index.html || { echo "No site in $(WEB_SITE): run make web first" >&2; exit 1; }
	@echo "Serving the game at http://127.0.0.1:$(WEB_PORT)/ (Ctrl+C ends)"
	python3 -m http.server $(WEB_PORT) --bind 127.0.0.1 --directory $(WEB_SITE)

package-web: web
	python3 scripts/zip-site $(WEB_SITE) $(WEB_BUILD)/zerla-realms-web-$(VERSION).zip
	@echo "$(WEB_BUILD)/zerla-realms-web-$(VERSION).zip"

# The site in Debian's Chromium, headless, driven by puppeteer-core.
test-web: web
	$(WEB_ENV) node tests/web/browser_test.mjs --site $(WEB_SITE) --game $(GAMEDIR) --tools $(BUILD)/tools

clean:
	rm -rf $(BUILD)
