# Thin wrapper over CMake: `make run` builds (Release) and starts vrnchess,
# `make test` builds and runs every test, `make install` puts vrnchess and
# vrnlite into PREFIX/bin, `make fuzz` builds the fuzz targets with clang and
# runs them all at once for FUZZ_SECONDS each.
#
# Test farms build as `make -j EXE=NAME [CXX=COMPILER]` and run ./NAME: with
# EXE only the program is built, and copied to that path. CXX, given on the
# command line or in the environment, is the compiler of the build.
BUILD_DIR ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
FUZZ_SECONDS ?= 600
PREFIX ?= /usr/local
# The network file built into the program (OpenBench passes a net to test).
EVALFILE ?= vrnchess/eval/networks/default.vrnn

EXE ?=
# make's own default compiler is left to CMake to find.
ifneq ($(origin CXX),default)
COMPILER := -DCMAKE_CXX_COMPILER=$(CXX)
endif

.PHONY: all build configure program run test install fuzz clean

ifeq ($(EXE),)
all: build
else
all: program
endif

configure:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(COMPILER) -DVRN_EVALFILE=$(abspath $(EVALFILE))

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

program: configure
	@[ -n "$(EXE)" ] || { echo "make program: give the path of the program as EXE=NAME" >&2; exit 2; }
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vrnchess
	cp $(BUILD_DIR)/bin/vrnchess $(EXE)

# Only the program: a player need not wait for the test suite.
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vrnchess
	./$(BUILD_DIR)/bin/vrnchess

# The tests that could not run (a peer or GoogleTest missing) are listed
# with the reason after CTest's summary.
test: build
	@status=0; ctest --test-dir $(BUILD_DIR) --output-on-failure -j $(JOBS) --output-junit ctest-results.xml || status=$$?; \
	tests/skipped_tests.sh $(BUILD_DIR); exit $$status

install:
	cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=Release $(COMPILER) -DVRN_EVALFILE=$(abspath $(EVALFILE))
	cmake --build $(BUILD_DIR) -j $(JOBS) --target vrnchess vrnlite
	cmake --install $(BUILD_DIR) --prefix $(PREFIX)

fuzz:
	FUZZ_SECONDS=$(FUZZ_SECONDS) tests/fuzz/run_fuzzers.sh

clean:
	rm -rf $(BUILD_DIR) build-fuzz
