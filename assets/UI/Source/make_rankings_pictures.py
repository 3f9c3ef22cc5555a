#!/usr/bin/env python3
"""Draws the rankings panel's pictures as SVG and renders them to PNG with rsvg-convert.

Run from anywhere: python3 assets/UI/Source/make_rankings_pictures.py
The SVG sources are written next to this script, the PNGs go to assets/UI/Rankings. Both are
committed, so a rebuild is only needed after a change here.

Row pictures are drawn at the size the list shows them (940 x 138 canvas units), so nothing
stretches. The top three rows are pale metals that keep the Korvel blue text readable; the
current player's rows are Korvel blue with white text.
"""
import math
import os

from make_pictures import svg, write

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(HERE), "Rankings")
ROW_W, ROW_H = 940, 138

# Gold, silver, bronze: (light, mid, dark).
METALS = [("#fff3b0", "#ffd34d", "#c98f00"),
          ("#ffffff", "#d5dbe4", "#8592a6"),
          ("#ffe3c7", "#e8a66c", "#9c5a23")]


def gradient(gid, top, bottom, vertical=True):
    x2, y2 = ("0", "1") if vertical else ("1", "0")
    return (f'<linearGradient id="{gid}" x1="0" y1="0" x2="{x2}" y2="{y2}">'
            f'<stop offset="0" stop-color="{top}"/><stop offset="1" stop-color="{bottom}"/></linearGradient>')


def medal(place):
    light, mid, dark = METALS[place - 1]
    # The ribbon's two tails above the disc; the disc's centre sits 10 units (at the shown size)
    # below the picture's centre, where the row puts the position number.
    defs = gradient("m", light, mid) + gradient("r", "#2f7fd6", "#1f5fa8")
    body = ('<path d="M38 0 L72 0 L92 62 L62 70 Z" fill="url(#r)"/>'
            '<path d="M122 0 L88 0 L68 62 L98 70 Z" fill="#174a85"/>'
            f'<circle cx="80" cy="106" r="62" fill="#00000030"/>'
            f'<circle cx="80" cy="102" r="62" fill="url(#m)" stroke="{dark}" stroke-width="7"/>'
            f'<circle cx="80" cy="102" r="47" fill="none" stroke="{dark}" stroke-opacity="0.45" stroke-width="4"/>'
            '<path d="M44 78 A46 46 0 0 1 104 62" fill="none" stroke="#ffffff" stroke-opacity="0.6" stroke-width="7" '
            'stroke-linecap="round"/>')
    return svg(160, 180, body, defs)


def row(light, mid, edge, gloss):
    defs = gradient("b", light, mid)
    body = (f'<rect x="4" y="4" width="{ROW_W - 8}" height="{ROW_H - 8}" rx="34" fill="url(#b)" '
            f'stroke="{edge}" stroke-width="6"/>'
            f'<rect x="20" y="14" width="{ROW_W - 40}" height="30" rx="15" fill="#ffffff" opacity="{gloss}"/>')
    return svg(ROW_W, ROW_H, body, defs)


def current_player_marker():
    # Laid over a metal row: the metal stays as a frame, the inside turns Korvel blue for the
    # white texts, and a white pointer at the right end says "this is you".
    defs = gradient("c", "#3a8ae0", "#1f5fa8")
    body = (f'<rect x="16" y="14" width="{ROW_W - 32}" height="{ROW_H - 28}" rx="26" fill="url(#c)" opacity="0.92"/>'
            f'<path d="M{ROW_W - 16} {ROW_H / 2 - 22} L{ROW_W - 44} {ROW_H / 2} L{ROW_W - 16} {ROW_H / 2 + 22} Z" '
            'fill="#ffffff"/>')
    return svg(ROW_W, ROW_H, body, defs)


def spinner_outer():
    # Twelve dots fading round the ring: the part that turns while the ranking loads.
    dots = ""
    for i in range(12):
        a = -math.pi / 2 + i * math.pi / 6
        dots += (f'<circle cx="{128 + 100 * math.cos(a):.1f}" cy="{128 + 100 * math.sin(a):.1f}" '
                 f'r="{9 + i * 0.9:.1f}" fill="#1f5fa8" fill-opacity="{0.15 + i * 0.07:.2f}"/>')
    return svg(256, 256, dots)


def trophy():
    defs = gradient("g", "#fff3b0", "#f0a800")
    body = ('<path d="M60 40 H196 V92 A68 68 0 0 1 60 92 Z" fill="url(#g)" stroke="#b07a00" stroke-width="8"/>'
            '<path d="M60 58 H28 A34 34 0 0 0 70 122" fill="none" stroke="#b07a00" stroke-width="12"/>'
            '<path d="M196 58 H228 A34 34 0 0 1 186 122" fill="none" stroke="#b07a00" stroke-width="12"/>'
            '<rect x="112" y="156" width="32" height="40" fill="#c98f00"/>'
            # A dark wooden base with a light rim, so the cup reads on the panel's blue.
            '<rect x="68" y="188" width="120" height="38" rx="10" fill="#fff3b0"/>'
            '<rect x="72" y="192" width="112" height="30" rx="8" fill="#7a4a12"/>'
            '<path d="M98 62 L112 62 L108 110" fill="none" stroke="#ffffff" stroke-opacity="0.55" stroke-width="10" '
            'stroke-linecap="round"/>')
    return svg(256, 256, body, defs)


def update_error():
    # The service did not answer: a cloud with a warning sign.
    body = ('<path d="M92 252 A62 62 0 0 1 96 130 A84 84 0 0 1 256 104 A66 66 0 0 1 332 190 A62 62 0 0 1 300 252 Z" '
            'fill="#dfe8f4" stroke="#1f5fa8" stroke-width="10" stroke-linejoin="round"/>'
            '<path d="M196 112 L258 218 H134 Z" fill="#f08a24" stroke="#ffffff" stroke-width="8" '
            'stroke-linejoin="round"/>'
            '<rect x="189" y="144" width="14" height="40" rx="7" fill="#ffffff"/>'
            '<circle cx="196" cy="200" r="9" fill="#ffffff"/>')
    return svg(400, 300, body)


def connection_error():
    # No network: the three arcs of a wireless signal, struck through.
    arcs = ""
    for r in (170, 118, 66):
        # A quarter circle above the dot, from 45 degrees left of upright to 45 right.
        arcs += (f'<path d="M{200 - r * 0.707:.0f} {236 - r * 0.707:.0f} A{r} {r} 0 0 1 {200 + r * 0.707:.0f} '
                 f'{236 - r * 0.707:.0f}" fill="none" stroke="#1f5fa8" stroke-width="24" stroke-linecap="round"/>')
    body = (arcs + '<circle cx="200" cy="236" r="20" fill="#1f5fa8"/>'
            '<path d="M84 44 L316 268" stroke="#ffffff" stroke-width="34" stroke-linecap="round"/>'
            '<path d="M84 44 L316 268" stroke="#d9534f" stroke-width="20" stroke-linecap="round"/>')
    return svg(400, 300, body)


def main():
    for place in (1, 2, 3):
        write(f"rank_medal_{place}", medal(place), OUT, 160, 180)
        light, mid, dark = METALS[place - 1]
        write(f"rank_row_{place}", row(light, mid, dark, 0.35), OUT, ROW_W, ROW_H)
    write("rank_row_current", row("#3a8ae0", "#1f5fa8", "#0f3f7a", 0.18), OUT, ROW_W, ROW_H)
    write("rank_marker_current", current_player_marker(), OUT, ROW_W, ROW_H)
    write("rank_spinner_outer", spinner_outer(), OUT, 256, 256)
    write("rank_trophy", trophy(), OUT, 256, 256)
    write("rank_update_error", update_error(), OUT, 400, 300)
    write("rank_connection_error", connection_error(), OUT, 400, 300)


if __name__ == "__main__":
    main()
