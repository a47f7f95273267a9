#!/bin/sh
# expect_exit.sh STATUS TEXT COMMAND...: runs COMMAND and passes when it exits with STATUS and its
# output (stdout and stderr) holds the line TEXT exactly.
want_status=$1
want_text=$2
shift 2
out=$("$@" 2>&1)
status=$?
printf '%s\n' "$out"
if [ "$status" -ne "$want_status" ]; then
    echo "expected exit status $want_status, got $status" >&2
    exit 1
fi
if ! printf '%s\n' "$out" | grep -qxF -- "$want_text"; then
    echo "expected the line: $want_text" >&2
    exit 1
fi
