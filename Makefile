# The two entry points of a fresh Debian machine: `make run` and `make test`.
# SANITIZE=1 (or address) builds and tests with AddressSanitizer and UndefinedBehaviorSanitizer in
# build-sanitize/; SANITIZE=thread with ThreadSanitizer in build-tsan/.

SANITIZE ?=
SANITIZER = $(if $(filter thread,$(SANITIZE)),thread,$(if $(SANITIZE),address,))
BUILD_DIR ?= $(if $(filter thread,$(SANITIZER)),build-tsan,$(if $(SANITIZER),build-sanitize,build))
BUILD_TYPE ?= $(if $(filter address,$(SANITIZER)),Debug,RelWithDebInfo)
JOBS ?= $(shell nproc)

.PHONY: deps configure build test run stop-service clean

deps:
	bash scripts/install-deps.sh

configure: deps
	cmake -S . -B $(BUILD_DIR) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) \
	  -DQEL_SANITIZE=$(SANITIZER)

build: configure
	cmake --build $(BUILD_DIR) -j $(JOBS)

test: build
	cd $(BUILD_DIR) && ctest --output-on-failure -j $(JOBS)

# Starts the local service when nothing answers on its ports (DEVSERVICE_PORTS="LC,RPC,HTTP" overrides
# the fixed defaults), points build/dist's data/web_srv.ini at it unless MIRVO_SERVICE=external,
# and starts Mirvo as demo account ACCOUNT (1 or 2) with a home of its own (scripts/run-client.sh).
ACCOUNT ?= 1
run: configure
	cmake --build $(BUILD_DIR) -j $(JOBS) --target product
	@bash scripts/run-client.sh $(BUILD_DIR) $(ACCOUNT)

# Ends the local service `make run` started, by its pid file.
stop-service:
	@pid_file=$(BUILD_DIR)/devservice/devservice.pid; \
	if [ -f $$pid_file ] && kill $$(cat $$pid_file) 2>/dev/null; then \
	  echo "stop-service: the local service ($$(cat $$pid_file)) was asked to end"; \
	else \
	  echo "stop-service: no local service of this build is running"; \
	fi; \
	rm -f $$pid_file

clean:
	rm -rf $(BUILD_DIR)
