#!/usr/bin/env bash
# VORNE against a ladder of engines from Debian's packages, through the
# match runner (strength/match.sh), with a table of score and Elo with its
# error bar over the opponents at the end.
#
# Usage: strength/ladder.sh --engine CMD [MATCH_OPTION...]
#   MATCH_OPTION...  passed to strength/match.sh as they are (--engine-option,
#                    --tc, --games per opponent, --concurrency, --pgn, ...)
# Environment:
#   LADDER  the rungs to play, by name (default: all, in this order):
#           fairymax hoichess sjeng phalanx gnuchess toga2
#           stockfish-1500 stockfish-2000 stockfish-2500
#
# Every peer plays without its own opening book where it has a switch for
# it (the openings come from the runner), on one thread, with learning off.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
ladder=${LADDER:-fairymax hoichess sjeng phalanx gnuchess toga2 stockfish-1500 stockfish-2000 stockfish-2500}
opponents=()
for rung in $ladder; do
    case $rung in
        # Fairy-Max has no book; Debian's Sjeng has books for variants only.
        fairymax|sjeng) opponents+=(--opponent "$rung") ;;
        hoichess) opponents+=(--opponent hoichess --opponent-init "book close") ;;
        # -b-: no book; -l-: no learning file written.
        phalanx) opponents+=(--opponent "phalanx -b- -l-" --opponent-name phalanx) ;;
        gnuchess) opponents+=(--opponent gnuchess --opponent-init "book off") ;;
        toga2) opponents+=(--opponent toga2 --opponent-option OwnBook=false --opponent-option Hash=16 --opponent-name toga2) ;;
        stockfish-[0-9]*)
            elo=${rung#stockfish-}
            opponents+=(--opponent stockfish --opponent-option Threads=1 --opponent-option Hash=16
                        --opponent-option UCI_LimitStrength=true --opponent-option "UCI_Elo=$elo"
                        --opponent-name "stockfish UCI_Elo $elo") ;;
        *) echo "ladder.sh: no rung named $rung (see LADDER in this file's first lines)" >&2; exit 2 ;;
    esac
done
exec "$here/match.sh" "${opponents[@]}" "$@"
