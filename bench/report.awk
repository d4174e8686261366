# Prints the figures of the conversion benchmark (make bench): `bytes` the model's size, `secs`
# the best wall-clock time of a conversion, `kb` the largest resident set, as GNU time reports it.
BEGIN {
  mb = bytes / 1e6
  rate = secs > 0 ? mb / secs : 0
  peak = kb * 1024
  printf "%.1f MB in %.2f s: %.0f MB/s; peak memory %.1f MB (%.2f x the file size)\n", mb, secs, rate, peak / 1e6, peak / bytes
}
