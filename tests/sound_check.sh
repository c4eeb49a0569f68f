#!/usr/bin/env bash
# Every sound, as the window plays them (SDL's disk audio driver writes the
# samples to a file), measured with sox: none is silent, none clips (peak at
# most -1 dBFS), and their loudness (RMS over the audible part, from the
# first to the last sample above -50 dBFS) lies within 6 dB; the ticks of a
# turn and of a spring-back, heard on every move, within 3 dB of the
# button's click; and a sound played again after the idle device closed
# still sounds.
# Prints the figures. Usage: sound_check.sh SOUND_DUMP
set -u
dump=$1
if ! command -v sox >/dev/null; then echo "sox not installed"; exit 77; fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fails=0
lo=1000 hi=-1000
declare -A rmsOf
for name in introo_s click_s win_s turn_s spring_s; do
  SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/$name.raw" "$dump" "$name" 2>"$tmp/err" ||
    { echo "FAILED: $name did not play; its standard error:"; cat "$tmp/err"; exit 1; }
  stats=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$tmp/$name.raw" -n \
          silence 1 0.001 -50d reverse silence 1 0.001 -50d reverse stats 2>&1)
  peak=$(awk '/^Pk lev dB/ {print $4}' <<<"$stats")
  rms=$(awk '/^RMS lev dB/ {print $4}' <<<"$stats")
  length=$(awk '/^Length s/ {print $3}' <<<"$stats")
  echo "$name: peak $peak dBFS, RMS $rms dBFS over its audible ${length} s"
  if [ -z "$peak" ] || [ "$peak" = "-inf" ]; then echo "FAILED: $name is silent"; fails=$((fails + 1)); continue; fi
  awk -v p="$peak" 'BEGIN { exit !(p > -1) }' && { echo "FAILED: $name peaks above -1 dBFS"; fails=$((fails + 1)); }
  rmsOf[$name]=$rms
  lo=$(awk -v a="$lo" -v b="$rms" 'BEGIN { print (b < a ? b : a) }')
  hi=$(awk -v a="$hi" -v b="$rms" 'BEGIN { print (b > a ? b : a) }')
done
for name in turn_s spring_s; do
  [ -n "${rmsOf[$name]:-}" ] && [ -n "${rmsOf[click_s]:-}" ] || continue
  off=$(awk -v a="${rmsOf[$name]}" -v b="${rmsOf[click_s]}" 'BEGIN { d = a - b; print (d < 0 ? -d : d) }')
  echo "$name: ${off} dB from click_s"
  awk -v d="$off" 'BEGIN { exit !(d > 3) }' && { echo "FAILED: $name is more than 3 dB from click_s"; fails=$((fails + 1)); }
done
# Played again once the idle device has closed: the device opens anew.
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/again.raw" "$dump" --again click_s 2>"$tmp/err" ||
  { echo "FAILED: click_s did not play again; its standard error:"; cat "$tmp/err"; exit 1; }
peak=$(sox -t raw -r 44100 -e signed -b 16 -c 1 "$tmp/again.raw.again" -n stats 2>&1 | awk '/^Pk lev dB/ {print $4}')
echo "click_s played again on a reopened device: peak $peak dBFS"
if [ -z "$peak" ] || [ "$peak" = "-inf" ]; then echo "FAILED: click_s is silent when played again"; fails=$((fails + 1)); fi
spread=$(awk -v a="$lo" -v b="$hi" 'BEGIN { print b - a }')
echo "loudness spread: $spread dB"
awk -v s="$spread" 'BEGIN { exit !(s > 6) }' && { echo "FAILED: the sounds' loudness differs by more than 6 dB"; fails=$((fails + 1)); }
[ $fails -eq 0 ]
