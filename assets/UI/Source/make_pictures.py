#!/usr/bin/env python3
"""Draws the level screen's pictures as SVG and renders them to PNG with rsvg-convert.

Run from anywhere: python3 assets/UI/Source/make_pictures.py
The SVG sources are written next to this script; the PNGs go to assets/UI/Level and
assets/UI/Evaluation. Both are committed, so a rebuild is only needed after a change here.
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
UI = os.path.dirname(HERE)
FONT = "DejaVu Sans"

def star_path(cx, cy, r_out, r_in, points=5):
    import math
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / points
        pts.append(f"{cx + r * math.cos(a):.2f},{cy + r * math.sin(a):.2f}")
    return "M" + " L".join(pts) + " Z"

def svg(w, h, body, defs=""):
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}</defs>{body}</svg>\n')

def write(name, text, out_dir, w, h):
    src = os.path.join(HERE, name + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(text)
    os.makedirs(out_dir, exist_ok=True)
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", os.path.join(out_dir, name + ".png"), src],
                   check=True)

# --- stars --------------------------------------------------------------------------------
GOLD = '<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe680"/>' \
       '<stop offset="0.55" stop-color="#ffc21a"/><stop offset="1" stop-color="#f08c00"/></linearGradient>'

def star(lit):
    body = f'<path d="{star_path(128, 134, 118, 52)}" fill="#00000033" transform="translate(0,8)"/>'
    if lit:
        body += f'<path d="{star_path(128, 134, 118, 52)}" fill="url(#gold)" stroke="#b86200" stroke-width="10" stroke-linejoin="round"/>'
        body += f'<path d="{star_path(128, 134, 70, 31)}" fill="#fff6c4" opacity="0.45"/>'
    else:
        body += f'<path d="{star_path(128, 134, 118, 52)}" fill="#c9ccd8" stroke="#8a8fa3" stroke-width="10" stroke-linejoin="round"/>'
    return svg(256, 256, body, GOLD)

# --- icons (white, drawn on a transparent ground; the button gives the colour) --------------
def icon_pause():
    return svg(128, 128, '<rect x="30" y="24" width="24" height="80" rx="8" fill="#fff"/>'
                         '<rect x="74" y="24" width="24" height="80" rx="8" fill="#fff"/>')

def icon_restart():
    return svg(128, 128, '<path d="M64 22 A42 42 0 1 1 23 74" fill="none" stroke="#fff" stroke-width="15" stroke-linecap="round"/>'
                         '<path d="M64 4 L90 24 L64 44 Z" fill="#fff" stroke="#fff" stroke-width="6" stroke-linejoin="round"/>')

def icon_undo():
    return svg(128, 128, '<path d="M34 50 H80 A28 28 0 0 1 80 106 H50" fill="none" stroke="#fff" stroke-width="15" '
                         'stroke-linecap="round" stroke-linejoin="round"/>'
                         '<path d="M10 50 L40 24 L40 76 Z" fill="#fff" stroke="#fff" stroke-width="6" stroke-linejoin="round"/>')

def icon_music():
    return svg(128, 128, '<path d="M48 92 V30 L104 18 V80" fill="none" stroke="#fff" stroke-width="11" stroke-linejoin="round"/>'
                         '<ellipse cx="36" cy="94" rx="17" ry="13" fill="#fff"/><ellipse cx="92" cy="82" rx="17" ry="13" fill="#fff"/>')

def icon_sound():
    return svg(128, 128, '<path d="M18 50 H40 L68 24 V104 L40 78 H18 Z" fill="#fff" stroke="#fff" stroke-width="6" stroke-linejoin="round"/>'
                         '<path d="M84 44 Q98 64 84 84" fill="none" stroke="#fff" stroke-width="10" stroke-linecap="round"/>'
                         '<path d="M96 30 Q120 64 96 98" fill="none" stroke="#fff" stroke-width="10" stroke-linecap="round"/>')

def switch(on):
    track = "#4fa046" if on else "#c9c2b3"
    knob_x = 142 if on else 48
    body = (f'<rect x="4" y="4" width="182" height="92" rx="46" fill="{track}" stroke="#00000022" stroke-width="4"/>'
            f'<circle cx="{knob_x}" cy="53" r="38" fill="#00000026"/>'
            f'<circle cx="{knob_x}" cy="48" r="38" fill="#ffffff"/>')
    return svg(190, 100, body)

def spinner():
    # A ring with a gap and a bright head: turning it reads as "busy".
    defs = '<linearGradient id="sp" x1="0" y1="0" x2="1" y2="1"><stop offset="0" stop-color="#ffffff" stop-opacity="0.15"/>' \
           '<stop offset="1" stop-color="#ffffff"/></linearGradient>'
    return svg(256, 256, '<circle cx="128" cy="128" r="96" fill="none" stroke="#ffffff" stroke-opacity="0.18" stroke-width="26"/>'
                         '<path d="M128 32 A96 96 0 1 1 32 128" fill="none" stroke="url(#sp)" stroke-width="26" stroke-linecap="round"/>'
                         '<circle cx="32" cy="128" r="15" fill="#fff"/>', defs)

def banner():
    # A ribbon with folded ends; the text is the scene's, drawn over it.
    defs = '<linearGradient id="rb" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#47c46b"/>' \
           '<stop offset="1" stop-color="#23934a"/></linearGradient>'
    body = ('<path d="M20 70 L120 70 L120 190 L20 190 L60 130 Z" fill="#1c7a3c"/>'
            '<path d="M1004 70 L904 70 L904 190 L1004 190 L964 130 Z" fill="#1c7a3c"/>'
            '<path d="M120 190 L160 220 L160 180 Z" fill="#0f5227"/><path d="M904 190 L864 220 L864 180 Z" fill="#0f5227"/>'
            '<rect x="110" y="20" width="804" height="180" rx="28" fill="url(#rb)" stroke="#ffffff" stroke-width="10"/>'
            '<rect x="134" y="40" width="756" height="26" rx="13" fill="#ffffff" opacity="0.22"/>')
    return svg(1024, 240, body, defs)

def pillola():
    # "Did you know?": a light bulb with a leaf, in the game's greens and yellows.
    defs = '<radialGradient id="bulb" cx="0.45" cy="0.38" r="0.6"><stop offset="0" stop-color="#fffbe0"/>' \
           '<stop offset="0.6" stop-color="#ffe066"/><stop offset="1" stop-color="#ffb300"/></radialGradient>'
    body = ('<circle cx="128" cy="128" r="122" fill="#e8f5e1"/>'
            '<path d="M128 36 C80 36 58 72 58 104 C58 136 84 150 92 176 L164 176 C172 150 198 136 198 104 C198 72 176 36 128 36 Z" '
            'fill="url(#bulb)" stroke="#c98a00" stroke-width="6"/>'
            '<rect x="94" y="178" width="68" height="16" rx="6" fill="#7d8a99"/><rect x="98" y="196" width="60" height="14" rx="6" fill="#5f6b78"/>'
            '<path d="M112 214 H144 L136 228 H120 Z" fill="#4d5663"/>'
            '<path d="M128 150 C128 120 140 98 170 88 C172 118 156 140 128 150 Z" fill="#3fae5a"/>'
            '<path d="M128 150 C124 126 110 110 88 104 C88 128 104 144 128 150 Z" fill="#5cc46f"/>'
            '<path d="M128 176 V150" stroke="#2f8a45" stroke-width="6" stroke-linecap="round"/>')
    return svg(256, 256, body, defs)

# --- evaluation pictures ------------------------------------------------------------------
EVAL = {
    "bene": ({"it": "Bene!", "en": "Good!", "fr": "Bien !"}, 1, "#4aa3df", "#2b6fa8"),
    "ottimo": ({"it": "Ottimo!", "en": "Great!", "fr": "Super !"}, 2, "#3fb865", "#23813f"),
    "eccellente": ({"it": "Eccellente!", "en": "Excellent!", "fr": "Excellent !"}, 3, "#f29a2e", "#c4620c"),
    "fantastico": ({"it": "Fantastico!", "en": "Fantastic!", "fr": "Fantastique !"}, 3, "#e8554e", "#a92c2c"),
}

def evaluation(word, stars, light, dark, crown):
    defs = GOLD + f'<linearGradient id="bg" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{light}"/>' \
                  f'<stop offset="1" stop-color="{dark}"/></linearGradient>'
    body = ('<circle cx="400" cy="260" r="232" fill="#ffffff" opacity="0.35"/>'
            '<circle cx="400" cy="260" r="200" fill="url(#bg)" stroke="#ffffff" stroke-width="14"/>')
    # Rays behind the stars.
    import math
    for i in range(16):
        a = i * math.pi / 8
        x1, y1 = 400 + 120 * math.cos(a), 220 + 120 * math.sin(a)
        x2, y2 = 400 + 185 * math.cos(a), 220 + 185 * math.sin(a)
        body += f'<line x1="{x1:.1f}" y1="{y1:.1f}" x2="{x2:.1f}" y2="{y2:.1f}" stroke="#ffffff" stroke-opacity="0.25" stroke-width="12" stroke-linecap="round"/>'
    xs = {1: [400], 2: [340, 460], 3: [290, 400, 510]}[stars]
    for i, x in enumerate(xs):
        big = (stars == 3 and i == 1)
        r = 74 if big else 60
        y = 190 if big else 215
        body += f'<path d="{star_path(x, y, r, r * 0.45)}" fill="url(#gold)" stroke="#b86200" stroke-width="7" stroke-linejoin="round"/>'
    if crown:
        body += ('<path d="M330 70 L360 110 L400 60 L440 110 L470 70 L460 130 L340 130 Z" fill="url(#gold)" '
                 'stroke="#b86200" stroke-width="6" stroke-linejoin="round"/>')
    # The word on a ribbon.
    body += ('<path d="M120 330 L200 330 L200 420 L120 420 L150 375 Z" fill="#8a2f5c"/>'
             '<path d="M680 330 L600 330 L600 420 L680 420 L650 375 Z" fill="#8a2f5c"/>'
             '<rect x="170" y="312" width="460" height="104" rx="22" fill="#c2417f" stroke="#ffffff" stroke-width="8"/>')
    size = 64 if len(word) <= 8 else (54 if len(word) <= 11 else 48)
    body += (f'<text x="400" y="{364 + size * 0.36:.0f}" font-family="{FONT}" font-weight="bold" font-size="{size}" '
             f'fill="#ffffff" text-anchor="middle">{word}</text>')
    return svg(800, 460, body, defs)

def main():
    level = os.path.join(UI, "Level")
    write("star_on", star(True), level, 256, 256)
    write("star_off", star(False), level, 256, 256)
    write("icon_pause", icon_pause(), level, 128, 128)
    write("icon_restart", icon_restart(), level, 128, 128)
    write("icon_undo", icon_undo(), level, 128, 128)
    write("icon_music", icon_music(), level, 128, 128)
    write("icon_sound", icon_sound(), level, 128, 128)
    write("spinner", spinner(), level, 256, 256)
    write("switch_on", switch(True), level, 190, 100)
    write("switch_off", switch(False), level, 190, 100)
    write("banner", banner(), level, 1024, 240)
    write("pillola", pillola(), level, 256, 256)
    evaluation_dir = os.path.join(UI, "Evaluation")
    for name, (words, stars, light, dark) in EVAL.items():
        for lang, word in words.items():
            write(f"eval_{name}_{lang}", evaluation(word, stars, light, dark, name == "fantastico"), evaluation_dir, 800, 460)

if __name__ == "__main__":
    main()
