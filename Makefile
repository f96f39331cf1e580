# Pixmoor: make run | make test | make bench
BUILD    ?= build
ASAN     ?= build-asan
JOBS     ?= $(shell nproc)
CMAKE_FLAGS ?=

.PHONY: all deps build run test package bench fuzz clean format

all: build

deps:
	@scripts/install-deps

build: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@scripts/run $(FILE)

test: build
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure
	@cmake -S . -B $(ASAN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPIXMOOR_SANITIZE=ON \
		-DPIXMOOR_CORE_TESTS_ONLY=ON -DPIXMOOR_BENCH=OFF >/dev/null
	@cmake --build $(ASAN) -j $(JOBS)
	ctest --test-dir $(ASAN) -j $(JOBS) --output-on-failure

# pixmoor_<version>_<arch>.deb in $(BUILD)/ (README: installing it).
package: build
	@cd $(BUILD) && cpack -G DEB

# Both halves run whatever the first gives, so that one run shows every bar.
bench: deps
	@scripts/install-deps --bench
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)
	@status=0; $(BUILD)/bin/pixmoor-bench || status=1; \
		bench/compare-peers $(BUILD) || status=1; exit $$status

fuzz:
	@scripts/install-deps --fuzz
	@CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DPIXMOOR_LIBFUZZER=ON -DPIXMOOR_CORE_TESTS_ONLY=ON -DPIXMOOR_BENCH=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target fuzz-all

format:
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(ASAN) build-fuzz
