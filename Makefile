# Zerla Realms: the two commands of README.md, plus a few for developers.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CONFIG  ?= RelWithDebInfo
GAMEDIR := $(BUILD)/game

.PHONY: all bootstrap configure build play test bench fuzz clean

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

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench: build
	$(BUILD)/bench/zerla-bench

# Every fuzz target for FUZZ_SECONDS seconds, from its seed corpus in
# fuzz/corpus/<name>/; what it finds new is kept in build-fuzz/corpus/<name>/.
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60

fuzz:
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZERLA_FUZZ=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target zerla-fuzzers
	@set -e; for program in $(FUZZ_BUILD)/fuzz/fuzz_*; do \
	    name=$${program##*/fuzz_}; \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$name fuzz/corpus/$$name; \
	    echo "== $$name: $(FUZZ_SECONDS) s"; \
	    $$program -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 -artifact_prefix=$(FUZZ_BUILD)/ \
	        $(FUZZ_BUILD)/corpus/$$name fuzz/corpus/$$name; \
	done

clean:
	rm -rf $(BUILD)
