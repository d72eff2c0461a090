# Time per message against its length, one line per series; called by
# plot_lengths.cmake with `data` (a folder of <series>.dat files of
# "length nanoseconds" rows), `series` (their names), `output` and `machine`.
set terminal svg size 800,520 dynamic enhanced font "sans,13" background rgb "white"
set output output
set title "Translating prose to Zorvek: fastest time per message (".machine.")"
set xlabel "message length (characters)"
set ylabel "time per message (ns)"
set logscale xy
set xrange [1:8191]
set xtics (1, 4, 16, 64, 256, 1024, 4096, 8191)
set format y "%g"
set grid xtics ytics mxtics mytics lc rgb "#dddddd"
set key top left
plot for [name in series] sprintf("%s/%s.dat", data, name) using 1:2 with linespoints pt 7 ps 0.5 lw 2 \
     title (name eq "floor" ? "copy floor" : name." pass")
