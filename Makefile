# Front door: every target first makes sure the Debian packages are there, then lets CMake build.
JOBS        ?= $(shell nproc)
BUILD       ?= build
GENERATOR   ?= Ninja
FUZZ_SECONDS ?= 20
PREFIX      ?= /usr/local
# Tests that also run in the sanitizer builds (CTest label regex).
ASAN_LABELS ?= ^(platform|kelm)
TSAN_LABELS ?= ^platform/(app|kernel|support)

CMAKE_CONFIGURE = cmake -S . -G $(GENERATOR) -Wno-dev

.PHONY: all deps build run install deb test check asan tsan fuzz bench clean

all: build

deps:
	@tools/install-deps

$(BUILD)/build.ninja: | deps
	$(CMAKE_CONFIGURE) -B $(BUILD)

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/bin/Kelm $(ARGS)

# Kelm and the Be API SDK under PREFIX (/usr/local by default), staged below DESTDIR if given.
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# The Debian package $(BUILD)/kelm_<version>_amd64.deb, installing under /usr.
deb: build
	cd $(BUILD) && cpack -G DEB

check: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

build-asan/build.ninja: | deps
	$(CMAKE_CONFIGURE) -B build-asan -DKELM_SANITIZE=address -DCMAKE_BUILD_TYPE=Debug

asan: deps build-asan/build.ninja
	cmake --build build-asan -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --test-dir build-asan --output-on-failure -j $(JOBS) -L '$(ASAN_LABELS)'

build-tsan/build.ninja: | deps
	$(CMAKE_CONFIGURE) -B build-tsan -DKELM_SANITIZE=thread -DCMAKE_BUILD_TYPE=Debug

tsan: deps build-tsan/build.ninja
	cmake --build build-tsan -j $(JOBS)
	TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
	  ctest --test-dir build-tsan --output-on-failure -j $(JOBS) -L '$(TSAN_LABELS)'

build-fuzz/build.ninja: | deps
	CC=clang CXX=clang++ $(CMAKE_CONFIGURE) -B build-fuzz -DKELM_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo

# Runs every libFuzzer target for FUZZ_SECONDS, starting from its seed corpus.
fuzz: deps build-fuzz/build.ninja
	cmake --build build-fuzz -j $(JOBS)
	@set -e; for f in build-fuzz/bin/*_fuzz; do [ -x "$$f" ] || continue; \
	  name=$$(basename $$f _fuzz); work=build-fuzz/corpus/$$name; mkdir -p $$work; \
	  echo "fuzz: $$name for $(FUZZ_SECONDS) s"; \
	  if ! $$f -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -print_final_stats=1 \
	      -artifact_prefix=build-fuzz/$$name- $$work tests/fuzz/corpus/$$name > $$work.log 2>&1; then \
	    tail -n 60 $$work.log; echo "fuzz: $$name FAILED (input saved as build-fuzz/$$name-*)"; exit 1; \
	  fi; tail -n 4 $$work.log; \
	done

# The whole suite: ordinary build, sanitizer builds of the platform tests, and a bounded fuzz run.
test: check asan tsan fuzz

bench: build
	@set -e; for b in $(BUILD)/bin/*_bench; do [ -x "$$b" ] || continue; echo "== $$(basename $$b)"; $$b; done

clean:
	rm -rf build build-asan build-tsan build-fuzz
