# Reads the standard output of one benchmark program (`program`) and prints README's form of
# its figures: a table row per ratio line ("<ours> takes R times the CPU time of <peer> (per
# <work>)"), with the amounts per CPU second of the line just before it when it gives them; with
# `others` set, one list item of every other line the program printed after its table instead
# (or of the table's rows, when those lines hold no figures).

# Google Benchmark's table: its rules, its heading and its rows (name, real time, CPU time,
# iterations, counters); a row is kept as its name and counters, else its real time (the CPU
# time column leaves out the peers run as programs).
/^[^ ]+ +[0-9.]+ (ns|us|ms|s) +[0-9.]+ (ns|us|ms|s)/ {
    counters = ""
    for (f = 7; f <= NF; f++)
        counters = counters " " $f
    tableRow[++rows] = $1 ":" (counters != "" ? counters : " real time " $2 " " $3)
    next
}
/^---/ || /^Benchmark / || /^ *$/ { next }

{ line[++n] = $0 }

# The text of `s` between `from` and `to` (to the end when `to` is empty); "" when either is absent.
function between(s, from, to,    at, rest, end) {
    at = index(s, from)
    if (!at)
        return ""
    rest = substr(s, at + length(from))
    if (to == "")
        return rest
    end = index(rest, to)
    return end ? substr(rest, 1, end - 1) : ""
}

function cell(s) { gsub(/\|/, "\\|", s); return s }

function row(i,    s, ours, ratio, peer, work, rates, oursRate, peerRate) {
    s = line[i]
    ours = substr(s, 1, index(s, " takes ") - 1)
    ratio = between(s, " takes ", " times the CPU time of ")
    peer = between(s, " times the CPU time of ", " (per ")
    work = between(s, " (per ", "")
    sub(/\)$/, "", work)
    if (i > 1 && index(line[i - 1], " per CPU second")) {
        rates = between(line[i - 1], ": ", "")
        oursRate = between(rates, ours " ", ", " peer " ")
        peerRate = between(rates, ", " peer " ", "")
        if (oursRate != "" && peerRate != "") {
            used[i - 1] = 1
            ours = ours ": " oursRate
            peer = peer ": " peerRate
        }
    }
    used[i] = 1
    if (!others)
        printf "| `%s` | %s | %s | %s | %s |\n", program, cell(work), cell(ours), cell(peer), ratio
}

END {
    for (i = 1; i <= n; i++)
        if (index(line[i], " takes ") && index(line[i], " times the CPU time of "))
            row(i)
    if (!others)
        exit
    rest = ""
    figures = 0
    for (i = 1; i <= n; i++) {
        figures += index(line[i], "no ratio to ") != 1
        if (!used[i])
            rest = rest (rest == "" ? "" : "; ") line[i]
    }
    # A program that prints no figures of its own has them in its table's rows.
    for (i = 1; !figures && i <= rows; i++)
        rest = rest (rest == "" ? "" : "; ") tableRow[i]
    if (rest == "" && n == 0)
        rest = "no figures (the program failed; see its output in the log folder)"
    if (rest != "")
        printf "- `%s`: %s.\n", program, rest
}
