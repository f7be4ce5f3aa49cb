# Entry points (see README.md):
#   make run    installs what is missing, builds build/kelvo alone and starts it
#   make test   installs what is missing, builds and runs every test, then
#               the same unit and whole-program tests under the sanitizers,
#               then each fuzz target for a bounded time (make test-fuzz),
#               then compiles the Release configuration (make build-release)
#   make screens  renders every screen a person meets into the reviewed
#               references (tests/screens/reference/) and the README's picture
#   make install  builds and installs the program under PREFIX (DESTDIR honoured)
#   make package  builds build/kelvo_<version>_amd64.deb
#   make soak   runs the soak test once with a fresh seed and prints the seed
#               (make test feeds it a fixed one)
#   make perf   measures the abacus beside a bare SDL2 program under Xvfb and
#               prints the README's performance table (not part of make test)
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
PREFIX ?= /usr/local

.PHONY: deps configure build build-release run screens test test-plain test-asan test-fuzz bench perf soak format clean \
        install package

deps:
	@tools/install-deps.sh

configure: deps
	cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_WERROR=ON $(CMAKE_FLAGS) >/dev/null

build: configure
	cmake --build build -j $(JOBS)

# What `cmake -DCMAKE_BUILD_TYPE=Release` builds, compiled with warnings as
# errors (the optimiser's warnings differ from build/'s); nothing is run.
build-release: deps
	cmake -S . -B build-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DKELVO_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build build-release -j $(JOBS)

# The program only: the tests and benchmarks are built by make test.
run: configure
	cmake --build build -j $(JOBS) --target kelvo
	./build/kelvo

# Look at the images that changed, then commit them with the change that
# caused it; make test compares every render with them.
screens: configure
	cmake --build build -j $(JOBS) --target kelvo_screens
	build/tests/screens/kelvo_screens write $(CURDIR)

install: build
	cmake --install build --prefix $(PREFIX) --component kelvo

package: build
	cd build && cpack

test: test-plain test-asan test-fuzz build-release

test-plain: build
	cd build && ctest --output-on-failure -j $(JOBS) --timeout 600

test-asan: deps
	cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKELVO_SANITIZE=ON -DKELVO_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp \
	  ctest --output-on-failure -j $(JOBS) --timeout 900 -LE e2e

# The fuzz targets (fuzz/), built by clang with libFuzzer and the sanitizers,
# each run for KELVO_FUZZ_SECONDS (default 60) from its seed corpus.
test-fuzz: deps
	cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DKELVO_FUZZ=ON -DKELVO_TESTS=OFF -DKELVO_BENCH=OFF -DKELVO_WERROR=ON \
	  $(CMAKE_FLAGS) >/dev/null
	cmake --build build-fuzz -j $(JOBS) --target kelvo_fuzz_targets
	fuzz/run.sh build-fuzz

bench: build
	@for b in build/bench/bench_*; do echo "== $$b"; $$b --benchmark_min_time=0.2; done

# KELVO_SOAK_SEED=<seed> make soak replays a run.
soak: build
	@seed=$${KELVO_SOAK_SEED:-$$(od -An -N4 -tu4 /dev/urandom | tr -d ' ')}; \
	  echo "soak: seed $$seed (KELVO_SOAK_SEED=$$seed make soak replays it)"; \
	  cd build && KELVO_SOAK_SEED=$$seed ctest --output-on-failure -L soak --timeout 900

perf: build
	bench/startup.sh build

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf build build-asan build-fuzz build-release
