# For those who have make: the same steps as the README's set-up commands (scripts/setup,
# which needs no make), with everything the tests need installed first.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: deps configure build run test bench package clean

deps:
	bash scripts/install-deps test

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	bash scripts/run

test: build
	bash scripts/run-tests $(BUILD)

bench: build
	bash scripts/run-bench $(BUILD)

# A Debian package of the program alone, from a build folder of its own without tests.
PACKAGE_BUILD ?= build-package
package: deps
	JOBS=$(JOBS) bash scripts/build-package $(PACKAGE_BUILD)

clean:
	rm -rf $(BUILD) $(PACKAGE_BUILD)
