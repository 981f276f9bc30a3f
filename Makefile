# Zerla Realms: the two commands of README.md, plus a few for developers.
BUILD   ?= build
JOBS    ?= $(shell nproc)
CONFIG  ?= RelWithDebInfo
GAMEDIR := $(BUILD)/game

.PHONY: all bootstrap configure build play test bench clean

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

clean:
	rm -rf $(BUILD)
