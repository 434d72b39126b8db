# A front for CMake. Every target first installs the packages that it lacks (see packages.txt).

PREFIX ?= /usr/local
URL ?= share/guide.html
FUZZ_SECONDS ?= 30

FOLDERS := app render net WWW stack base ui platform tests bench fuzz
SOURCES = $(shell find $(wildcard $(FOLDERS)) -name '*.cpp' -o -name '*.h')
CTEST = ctest --output-on-failure --no-tests=error --parallel $(shell nproc) --test-dir

.PHONY: all run test bench fuzz tidy format install clean

all:
	@tools/install-packages build
	cmake -S . -B build -G Ninja
	cmake --build build --target quorvel

run: all
	build/quorvel '$(URL)'

test:
	@tools/install-packages build test
	@clang-format --dry-run --Werror $(SOURCES)
	cmake -S . -B build -G Ninja -DQUORVEL_TESTS=ON
	cmake --build build
	$(CTEST) build
	cmake -S . -B build/sanitized -G Ninja -DQUORVEL_TESTS=ON -DQUORVEL_SANITIZE=ON
	cmake --build build/sanitized
	$(CTEST) build/sanitized

bench: all
	@tools/install-packages bench
	@PYTHONPATH=tests/e2e /usr/bin/python3 bench/bench.py $(ONLY)

fuzz:
	@tools/install-packages build fuzz
	cmake -S . -B build/fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 -DQUORVEL_SANITIZE=ON -DQUORVEL_FUZZ=ON
	cmake --build build/fuzz --target fuzzers
	fuzz/run build/fuzz $(FUZZ_SECONDS)

tidy: all
	@tools/install-packages tidy
	run-clang-tidy -quiet -p build '^$(CURDIR)/(app|render|net|WWW|stack|base|ui|platform)/'

format:
	@clang-format -i $(SOURCES)

install: all
	cmake --install build --prefix '$(PREFIX)'

clean:
	rm -rf build
