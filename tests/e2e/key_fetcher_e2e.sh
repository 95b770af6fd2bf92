#!/usr/bin/env bash
# The fetcher of changed keys (tests/e2e/key_fetcher_test.cpp) on a private Xvfb.
source "$(dirname "$0")/x_session.sh"
TEST=${3:?the test program}
need_tools Xvfb
start_x_server
"$TEST" || fail "the key fetcher's tests failed"
echo "PASS"
