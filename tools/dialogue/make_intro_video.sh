#!/bin/sh
# Makes the short Italian "intro" video of the dialogue stage from frames we draw ourselves:
# awk writes one SVG per frame, rsvg-convert renders them, ffmpeg encodes VP8 in WebM (no sound).
# Three shots of two seconds at 12 frames per second, 480 x 270:
#   1. sunrise over the fields, "Benvenuti in Ferlow!"
#   2. from the farm to the digester, gas flowing in the pipe, "Dal campo al biometano"
#   3. a bulb that lights up over the city, "Energia da non sprecare"
# Needs awk, rsvg-convert, ffmpeg (with libvpx) and the DejaVu fonts. Output: assets/Video/intro.webm
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/../../assets/Video/intro.webm"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fps=12
frames=72

awk -v dir="$tmp" -v n="$frames" -v fps="$fps" '
function clamp(x) { return x < 0 ? 0 : (x > 1 ? 1 : x) }
function ease(x) { x = clamp(x); return x * x * (3 - 2 * x) }
function title(f, text, a, y) {
    printf "<rect x=\"40\" y=\"%d\" width=\"400\" height=\"50\" rx=\"25\" fill=\"#3b2f2a\" fill-opacity=\"%.3f\"/>\n", y - 34, 0.55 * a > f
    printf "<text x=\"240\" y=\"%d\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"26\" fill=\"#fff6e6\" fill-opacity=\"%.3f\" text-anchor=\"middle\">%s</text>\n", y, a, text > f
}
BEGIN {
    for (i = 0; i < n; i++) {
        f = sprintf("%s/f%03d.svg", dir, i)
        t = i / fps
        printf "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"480\" height=\"270\" viewBox=\"0 0 480 270\">\n" > f
        if (t < 2) {
            s = ease(t / 1.6)
            printf "<rect width=\"480\" height=\"270\" fill=\"#%s\"/>\n", (s < 0.5 ? "f6b98a" : "a9d8f0") > f
            printf "<rect width=\"480\" height=\"270\" fill=\"#a9d8f0\" fill-opacity=\"%.3f\"/>\n", s > f
            printf "<circle cx=\"360\" cy=\"%.1f\" r=\"34\" fill=\"#ffd45c\"/>\n", 230 - 150 * s > f
            printf "<path d=\"M0 200 Q120 170 240 195 T480 185 L480 270 L0 270 Z\" fill=\"#7cbf52\"/>\n" > f
            printf "<path d=\"M0 225 Q160 205 300 228 T480 222 L480 270 L0 270 Z\" fill=\"#5a9a3c\"/>\n" > f
            for (k = 0; k < 6; k++)
                printf "<path d=\"M%d 270 L%d 232\" stroke=\"#4d8a32\" stroke-width=\"5\"/>\n", 40 + 80 * k, 60 + 80 * k > f
            title(f, "Benvenuti in Ferlow!", ease((t - 0.3) / 0.6), 70)
        } else if (t < 4) {
            u = (t - 2) / 2
            printf "<rect width=\"480\" height=\"270\" fill=\"#cfeaf7\"/>\n" > f
            printf "<rect y=\"200\" width=\"480\" height=\"70\" fill=\"#8fc46a\"/>\n" > f
            # the farm: barn and a field
            printf "<path d=\"M40 200 L40 140 L80 112 L120 140 L120 200 Z\" fill=\"#c0392b\"/>\n" > f
            printf "<rect x=\"68\" y=\"160\" width=\"24\" height=\"40\" fill=\"#fff6e6\"/>\n" > f
            # the digester: a green dome on a tank
            printf "<rect x=\"330\" y=\"150\" width=\"110\" height=\"50\" fill=\"#9aa5ad\"/>\n" > f
            printf "<path d=\"M330 150 A55 42 0 0 1 440 150 Z\" fill=\"#5a9a3c\"/>\n" > f
            # the pipe and the gas flowing in it
            printf "<path d=\"M120 185 L330 185\" stroke=\"#6d7a83\" stroke-width=\"14\"/>\n" > f
            for (k = 0; k < 4; k++) {
                x = 120 + ((u * 2 + k / 4) % 1) * 210
                printf "<circle cx=\"%.1f\" cy=\"185\" r=\"5\" fill=\"#f08a24\"/>\n", x > f
            }
            printf "<text x=\"385\" y=\"185\" font-family=\"DejaVu Sans\" font-weight=\"bold\" font-size=\"16\" fill=\"#ffffff\" text-anchor=\"middle\">CH4</text>\n" > f
            title(f, "Dal campo al biometano", ease(u / 0.3), 70)
        } else {
            u = (t - 4) / 2
            g = ease((u - 0.15) / 0.5)
            printf "<rect width=\"480\" height=\"270\" fill=\"#1f2450\"/>\n" > f
            for (k = 0; k < 8; k++) {
                h = 60 + (k * 37) % 70
                printf "<rect x=\"%d\" y=\"%d\" width=\"50\" height=\"%d\" fill=\"#2e3570\"/>\n", k * 60, 270 - h, h > f
                for (w = 0; w < 3; w++)
                    printf "<rect x=\"%d\" y=\"%d\" width=\"10\" height=\"10\" fill=\"#ffe27a\" fill-opacity=\"%.3f\"/>\n", k * 60 + 8 + w * 14, 270 - h + 14, g * ((k + w) % 2 ? 0.9 : 0.4) > f
            }
            printf "<circle cx=\"240\" cy=\"140\" r=\"%.1f\" fill=\"#ffe27a\" fill-opacity=\"%.3f\"/>\n", 40 + 30 * g, 0.35 * g > f
            printf "<circle cx=\"240\" cy=\"140\" r=\"34\" fill=\"#%s\"/>\n", (g > 0.5 ? "ffe27a" : "c9c9d6") > f
            printf "<rect x=\"226\" y=\"170\" width=\"28\" height=\"22\" rx=\"4\" fill=\"#9aa5ad\"/>\n" > f
            title(f, "Energia da non sprecare", ease(u / 0.3), 60)
        }
        printf "</svg>\n" > f
        close(f)
    }
}'

i=0
while [ "$i" -lt "$frames" ]; do
    name=$(printf 'f%03d' "$i")
    rsvg-convert -w 480 -h 270 -b white -o "$tmp/$name.png" "$tmp/$name.svg"
    i=$((i + 1))
done
mkdir -p "$(dirname "$out")"
ffmpeg -v error -y -framerate "$fps" -i "$tmp/f%03d.png" -c:v libvpx -b:v 400k -pix_fmt yuv420p \
    -metadata language=ita -metadata title="Ferlow intro" -an "$out"
echo "wrote $out"
