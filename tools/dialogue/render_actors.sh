#!/bin/sh
# Renders the dialogue stage's pictures from their SVG drawings: the two guides and the ranking
# badge (once without a word for the cast, once per language with its word on the ribbon).
# Needs rsvg-convert (librsvg2-bin) and the DejaVu fonts. Outputs go to assets/Actors.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../assets/Actors"
mkdir -p "$out"
for name in Giulia Marco; do
    rsvg-convert -w 420 -h 640 -o "$out/$name.png" "$here/art/$name.svg"
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
badge() {  # file word font-size
    sed -e "s/@WORD@/$2/" -e "s/@SIZE@/$3/" "$here/art/classifica.svg.in" > "$tmp/$1.svg"
    rsvg-convert -w 420 -h 520 -o "$out/$1.png" "$tmp/$1.svg"
}
badge classifica "★ ★ ★" 40
badge classifica_it "CLASSIFICA" 40
badge classifica_en "RANKING" 42
badge classifica_fr "CLASSEMENT" 36
