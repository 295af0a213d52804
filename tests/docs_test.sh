#!/usr/bin/env bash
# The step tables of the guide (and of any page of docs/) name, for each
# step, the function that does it and its file: check that every such
# function is still defined in one of the files named on its row, so the
# pages cannot drift from the code unseen. Also check that the bench count
# and the baseline revision are quoted alike, and lint the manual pages
# when groff is installed.
# Usage: docs_test.sh REPOSITORY_ROOT
set -u
root=$1
pages=("$root/README.md" "$root"/docs/*.md)
failures=0 checked=0

# Rows of "| step | what happens | function | file |" tables: columns 4 and 5
# once the line is split on "|".
while IFS='|' read -r _ step _ functions files _; do
    [[ $step =~ ^\ *[0-9]+\ *$ ]] || continue
    names=$(grep -o '`[a-z_][a-z_0-9]*`' <<<"$functions" | tr -d '`')
    paths=$(grep -oE '`[a-z_/.-]*\.(cpp|h|js)`' <<<"$files" | tr -d '`')
    for name in $names; do
        checked=$((checked + 1))
        found=0
        for path in $paths; do
            # A definition starts a line: a return type, the name, "(".
            if grep -Eq "^[A-Za-z].*[ *&]${name}\(" "$root/$path"; then found=1; fi
        done
        if [ $found -eq 0 ]; then
            echo "step $step: $name is not defined in: $paths"
            failures=$((failures + 1))
        fi
    done
done < <(cat "${pages[@]}")

if [ $checked -eq 0 ]; then
    echo "no step rows found in the README and docs/"
    exit 1
fi
echo "$checked function references checked"

# The benchmark's node count stands in the transcript of "bench"; the pages
# and vorne-uci's manual page quote it ("node count (N)", "fingerprint: N").
bench=$(sed -n 's/^Nodes: //p' "$root/tests/transcripts/bench.out")
quoted=$( { cat "${pages[@]}" | tr '\n' ' ' | grep -oE 'node count [^()]*\([0-9]+\)' | grep -oE '[0-9]+\)$' | tr -d ')'
            grep -oE 'fingerprint: [0-9]+' "$root/docs/vorne-uci.6" | grep -oE '[0-9]+'; } | sort -u | xargs)
if [ -z "$bench" ] || [ -z "$quoted" ] || [ "$quoted" != "$bench" ]; then
    echo "the bench count is ${bench:-missing} in its transcript, but quoted as: ${quoted:-nothing}"
    failures=$((failures + 1))
else
    echo "bench count $bench quoted alike"
fi

# The baseline revision of the speed comparison stands in
# perf/baseline_revision; docs/testing.md quotes it as make compare's default.
baseline=$(cat "$root/perf/baseline_revision")
if ! grep -qF "\`BASELINE\` (\`$baseline\`" "$root/docs/testing.md"; then
    echo "docs/testing.md does not quote the baseline revision $baseline as make compare's default"
    failures=$((failures + 1))
fi

# Sizes are counted in units of 1024 bytes: the pages and make web-report
# call them KiB, never kB (1000 bytes).
if grep -nE '[0-9] ?kB\b' "${pages[@]}" "$root/tests/web/measure_page.mjs" ||
   grep -nE '\bkB\b' "$root/tests/web/measure_page.mjs"; then
    echo "sizes above are written in kB, but counted in KiB"
    failures=$((failures + 1))
fi

if command -v groff >/dev/null; then
    for page in vorne.6 vorne-uci.6; do
        warnings=$(groff -man -ww -z "$root/docs/$page" 2>&1)
        if [ -n "$warnings" ]; then
            echo "manual page warnings in $page:"
            echo "$warnings"
            failures=$((failures + 1))
        fi
    done
fi
[ $failures -eq 0 ]
