# The two commands of the README: `make run` and `make test`. Each first installs whatever
# Debian packages are missing, then configures and builds.

BUILD_DIR ?= build/dev
ASAN_DIR ?= build/asan
TSAN_DIR ?= build/tsan
RELEASE_DIR ?= build/release
FUZZ_DIR ?= build/fuzz
FUZZ_SECONDS ?= 30
JOBS ?= $(shell nproc)
CMAKE_FLAGS ?=
# The builds are make's sub-makes, which would otherwise tell every folder they enter.
MAKEFLAGS += --no-print-directory

.PHONY: all deps configure build run test test-asan test-tsan release package screenshot bench \
  fuzz format format-check install clean

all: build

deps:
	@scripts/install-deps.sh

configure: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS) >/dev/null

build: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS)

# Builds only the program that it starts.
run: configure
	@scripts/run.sh $(BUILD_DIR) $(JOBS)

# Warnings are errors here, and in CI, but not in builds for use.
test: deps
	@cmake -S . -B $(BUILD_DIR) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGEOPLAIT_WERROR=ON \
	  $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(BUILD_DIR) -j $(JOBS)
	@cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The whole suite again under AddressSanitizer and UndefinedBehaviorSanitizer.
test-asan: deps
	@cmake -S . -B $(ASAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DGEOPLAIT_SANITIZE=ON \
	  -DGEOPLAIT_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(ASAN_DIR) -j $(JOBS)
	@cd $(ASAN_DIR) && ctest --output-on-failure -j $(JOBS)

# The suite without the desktop program under ThreadSanitizer, for the command line's writer
# thread. Qt is left out: its libraries are not built for the sanitizer.
test-tsan: deps
	@cmake -S . -B $(TSAN_DIR) -DCMAKE_BUILD_TYPE=Debug -DGEOPLAIT_SANITIZE_THREAD=ON \
	  -DGEOPLAIT_BUILD_GUI=OFF -DGEOPLAIT_WERROR=ON $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(TSAN_DIR) -j $(JOBS)
	@cd $(TSAN_DIR) && ctest --output-on-failure -j $(JOBS)

# An optimised build as packagers make it, in build/release. Warnings are not errors unless
# CMAKE_FLAGS asks for them, as CI does.
release: deps
	@cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release $(CMAKE_FLAGS) >/dev/null
	@cmake --build $(RELEASE_DIR) -j $(JOBS)

# The Debian package of the Release build, in build/release.
package: release
	@cd $(RELEASE_DIR) && cpack -G DEB
	@ls $(RELEASE_DIR)/geoplait_*.deb

# The picture of the main window in the README, drawn offscreen: no display is needed.
screenshot: configure
	@cmake --build $(BUILD_DIR) -j $(JOBS) --target geoplait-screenshot
	@QT_QPA_PLATFORM=offscreen $(BUILD_DIR)/tools/geoplait-screenshot docs/main-window.png
	@echo "docs/main-window.png drawn"

bench: build
	@cmake --build $(BUILD_DIR) --target bench-run

# libFuzzer targets under AddressSanitizer and UndefinedBehaviorSanitizer, each run for
# FUZZ_SECONDS. What they find is left in $(FUZZ_DIR)/findings.
fuzz: deps
	@cmake -S . -B $(FUZZ_DIR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DGEOPLAIT_BUILD_FUZZ=ON -DGEOPLAIT_BUILD_TESTS=OFF -DGEOPLAIT_BUILD_GUI=OFF >/dev/null
	@cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzzers
	@fuzz/run.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

format: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format -i

format-check: deps
	@git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

install: build
	@cmake --install $(BUILD_DIR) $(if $(PREFIX),--prefix $(PREFIX))

clean:
	@rm -rf build
