#!/bin/bash
# Proves that a formatting change touches only whitespace: every file changed between two
# revisions must read the same once spaces, tabs, line ends and line continuations are removed.
# (`git diff -w` cannot show this when lines are re-wrapped.)
# Usage: tools/format/whitespace_only.sh OLD NEW
old=$1; new=$2; bad=0
strip() { sed -z 's#\\\n##g' | tr -d ' \t\n\r'; }
for f in $(git diff --name-only "$old" "$new"); do
  if ! cmp -s <(git show "$old:$f" 2>/dev/null | strip) <(git show "$new:$f" 2>/dev/null | strip); then
    echo "not whitespace only: $f"; bad=1
  fi
done
exit $bad
