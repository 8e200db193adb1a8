# The two entry points of a fresh Debian machine: `make run` and `make test`.
# SANITIZE=1 (or address) builds and tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/; SANITIZE=thread with ThreadSanitizer in build-tsan/.

SANITIZE ?=
SANITIZER = $(if $(filter thread,$(SANITIZE)),thread,$(if $(SANITIZE),address,))
BUILD_DIR ?= $(if $(filter thread,$(SANITIZER)),build-tsan,$(if $(SANITIZER),build-sanitize,build))
BUILD_TYPE ?= $(if $(filter address,$(SANITIZER)),Debug,RelWithDebInfo)
JOBS ?= $(shell nproc)

.PHONY: deps configure build test run clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DQEL_SANITIZE=$(SANITIZER)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# The browser engine's sandbox cannot run as root: only then it runs without it, and says so.
run: build
	@if [ -x $(BUILD_DIR)/dist/bin/Mirvo ]; then \
	  if [ "$$(id -u)" -eq 0 ]; then \
	    echo "run: running as root, so the browser engine runs without its sandbox (QTWEBENGINE_DISABLE_SANDBOX=1)"; \
	    export QTWEBENGINE_DISABLE_SANDBOX=1; \
	  fi; \
	  cd $(BUILD_DIR)/dist/bin && ./Mirvo; \
	else \
	  echo "run: the host program is not part of this build yet"; exit 1; \
	fi

clean:
	rm -rf $(BUILD_DIR)
