#!/usr/bin/env python3
"""Draws the menus' pictures as SVG and renders them to PNG with rsvg-convert.

Run from anywhere: python3 assets/UI/Source/make_menu_pictures.py
The SVG sources go to assets/UI/Source/Menu, the PNGs to assets/UI/Menu; both are committed,
so a rebuild is only needed after a change here.
"""
import math
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
SRC = os.path.join(HERE, "Menu")
OUT = os.path.join(os.path.dirname(HERE), "Menu")
FONT = "DejaVu Sans"


def svg(w, h, body, defs=""):
    # The corner pixel stays clear, so an opaque picture keeps its alpha channel (the game loads RGBA).
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}<clipPath id="keep"><path d="M1 0 H{w} V{h} H0 V1 Z"/></clipPath></defs>'
            f'<g clip-path="url(#keep)">{body}</g></svg>\n')


def write(name, w, h, body, defs=""):
    os.makedirs(SRC, exist_ok=True)
    os.makedirs(OUT, exist_ok=True)
    src = os.path.join(SRC, name + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg(w, h, body, defs))
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", os.path.join(OUT, name + ".png"), src],
                   check=True)
    # A full-screen picture also comes at half size, for windows of half the canvas or less:
    # drawn from the SVG at that size, it is sharper than the big one shrunk, and quicker to load.
    if (w, h) == (1080, 1920):
        subprocess.run(["rsvg-convert", "-w", str(w // 2), "-h", str(h // 2), "-o",
                        os.path.join(OUT, name + "@half.png"), src], check=True)


def grad(id_, top, bottom, x2=0, y2=1):
    return (f'<linearGradient id="{id_}" x1="0" y1="0" x2="{x2}" y2="{y2}"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')


def star_path(cx, cy, r_out, r_in, points=5):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = -math.pi / 2 + i * math.pi / points
        pts.append(f"{cx + r * math.cos(a):.1f},{cy + r * math.sin(a):.1f}")
    return "M" + " L".join(pts) + " Z"


# --- backgrounds ---------------------------------------------------------------------------
def splash_background():
    defs = grad("sky", "#8fd3f4", "#fff1d6") + grad("hillA", "#8cc152", "#5d9b3a") + grad("hillB", "#a8d672", "#77b048")
    body = '<rect width="1080" height="1920" fill="url(#sky)"/>'
    body += '<circle cx="820" cy="420" r="150" fill="#ffe38a" opacity="0.9"/><circle cx="820" cy="420" r="210" fill="#ffe38a" opacity="0.25"/>'
    for x, y, s in [(160, 300, 1.0), (520, 200, 0.7), (300, 560, 0.8)]:
        body += (f'<g transform="translate({x},{y}) scale({s})" fill="#ffffff" opacity="0.85">'
                 '<ellipse cx="0" cy="0" rx="120" ry="44"/><ellipse cx="-50" cy="-30" rx="60" ry="50"/>'
                 '<ellipse cx="40" cy="-40" rx="70" ry="60"/></g>')
    body += '<path d="M0 1250 C250 1150 500 1200 700 1260 C880 1310 980 1230 1080 1200 V1920 H0 Z" fill="url(#hillB)"/>'
    body += '<path d="M0 1420 C300 1330 600 1420 820 1400 C950 1390 1020 1360 1080 1350 V1920 H0 Z" fill="url(#hillA)"/>'
    # A winding road to the horizon and a pipe along it: the two things the game joins.
    body += '<path d="M430 1920 C470 1700 640 1600 600 1430 C580 1340 520 1300 560 1250" fill="none" stroke="#5b5e66" stroke-width="110" stroke-linecap="round"/>'
    body += '<path d="M430 1920 C470 1700 640 1600 600 1430 C580 1340 520 1300 560 1250" fill="none" stroke="#fff" stroke-width="8" stroke-dasharray="40 36"/>'
    body += '<path d="M860 1920 C840 1720 900 1600 880 1380" fill="none" stroke="#c7ccd4" stroke-width="34" stroke-linecap="round"/>'
    body += '<path d="M860 1920 C840 1720 900 1600 880 1380" fill="none" stroke="#8e96a3" stroke-width="34" stroke-dasharray="6 90"/>'
    # Trees and a farm house.
    for x, y, s in [(150, 1330, 1.0), (240, 1360, 0.8), (960, 1290, 0.9)]:
        body += (f'<g transform="translate({x},{y}) scale({s})"><rect x="-10" y="0" width="20" height="60" fill="#7b5233"/>'
                 '<circle cx="0" cy="-20" r="55" fill="#3f8a3a"/><circle cx="-20" cy="-40" r="30" fill="#56a04a"/></g>')
    body += ('<g transform="translate(250,1230)"><rect x="0" y="40" width="150" height="100" fill="#e8d5b0"/>'
             '<path d="M-15 45 L75 -15 L165 45 Z" fill="#c0532f"/><rect x="55" y="80" width="40" height="60" fill="#7b5233"/></g>')
    write("splash_background", 1080, 1920, body, defs)


def menu_background():
    defs = grad("bg", "#2d6fb7", "#163b6b")
    body = '<rect width="1080" height="1920" fill="url(#bg)"/>'
    # Soft rounded tiles, like a board seen from far away.
    for i in range(9):
        for j in range(16):
            if (i * 7 + j * 3) % 5 == 0:
                body += (f'<rect x="{i * 130 - 30}" y="{j * 130 - 20}" width="104" height="104" rx="26" '
                         'fill="#ffffff" opacity="0.05"/>')
    body += '<rect y="1700" width="1080" height="220" fill="#0e2a4f" opacity="0.35"/>'
    write("menu_background", 1080, 1920, body, defs)


# --- logos ---------------------------------------------------------------------------------
def ferlow_logo():
    defs = grad("gold", "#ffd35c", "#f08a24")
    body = (f'<text x="450" y="270" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="230" '
            'fill="#7a3b10" transform="translate(0,14)">Ferlow</text>')
    body += (f'<text x="450" y="270" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="230" '
             'fill="url(#gold)" stroke="#fff" stroke-width="10" paint-order="stroke">Ferlow</text>')
    # The road that joins the letters: start and end tiles on either side.
    body += '<path d="M70 350 H830" stroke="#4a4f57" stroke-width="34" stroke-linecap="round"/>'
    body += '<path d="M110 350 H790" stroke="#ffffff" stroke-width="6" stroke-dasharray="30 24"/>'
    body += '<circle cx="70" cy="350" r="30" fill="#4fa046" stroke="#fff" stroke-width="8"/>'
    body += '<circle cx="830" cy="350" r="30" fill="#f08a24" stroke="#fff" stroke-width="8"/>'
    write("ferlow_logo", 900, 420, body, defs)


def korvel_logo():
    body = '<circle cx="150" cy="150" r="140" fill="#1f5fa8"/><circle cx="150" cy="150" r="118" fill="#fff"/>'
    # A flame that turns into a leaf: energy, made cleaner; drawn small enough to leave the name
    # room inside the ring.
    body += '<g transform="translate(150 44) scale(0.76) translate(-150 -52)">'
    body += '<path d="M150 52 C205 110 215 160 190 200 C170 232 130 232 110 200 C88 165 110 120 150 52 Z" fill="#f08a24"/>'
    body += '<path d="M150 110 C185 150 185 185 165 205 C150 220 130 212 128 192 C126 165 140 140 150 110 Z" fill="#ffd35c"/>'
    body += '<path d="M110 200 C120 240 170 250 200 225 C175 225 140 220 110 200 Z" fill="#4fa046"/>'
    body += '</g>'
    body += f'<text x="150" y="240" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="34" fill="#1f5fa8">Korvel</text>'
    write("korvel_logo", 300, 300, body)


# --- icons (white on transparent; the button gives the colour) ------------------------------
def icons():
    write("icon_trophy", 128, 128,
          '<path d="M36 18 H92 V52 C92 72 80 84 64 84 C48 84 36 72 36 52 Z" fill="#fff"/>'
          '<path d="M36 28 H18 C18 50 28 60 40 62 M92 28 H110 C110 50 100 60 88 62" fill="none" stroke="#fff" stroke-width="9"/>'
          '<rect x="56" y="82" width="16" height="18" fill="#fff"/><rect x="38" y="98" width="52" height="14" rx="5" fill="#fff"/>')
    teeth = "".join(f'<rect x="56" y="6" width="16" height="26" rx="4" fill="#fff" transform="rotate({a} 64 64)"/>'
                    for a in range(0, 360, 45))
    write("icon_gear", 128, 128, teeth + '<circle cx="64" cy="64" r="36" fill="#fff"/><circle cx="64" cy="64" r="15" fill="#1f5fa8"/>')
    write("icon_bell", 128, 128,
          '<path d="M64 16 C40 16 32 38 32 58 V80 L20 96 H108 L96 80 V58 C96 38 88 16 64 16 Z" fill="#fff"/>'
          '<circle cx="64" cy="106" r="12" fill="#fff"/>')
    write("icon_leaf", 128, 128,
          '<path d="M24 104 C20 50 60 20 110 18 C112 70 80 108 24 104 Z" fill="#fff"/>'
          '<path d="M30 98 C50 74 70 58 96 34" stroke="#4fa046" stroke-width="7" fill="none" stroke-linecap="round"/>')
    write("icon_house", 128, 128,
          '<path d="M14 62 L64 18 L114 62" fill="none" stroke="#fff" stroke-width="12" stroke-linejoin="round" stroke-linecap="round"/>'
          '<path d="M30 58 V108 H98 V58 L64 30 Z" fill="#fff"/><rect x="54" y="74" width="20" height="34" fill="#1f5fa8"/>')
    write("icon_lock", 128, 128,
          '<path d="M40 56 V40 C40 24 52 14 64 14 C76 14 88 24 88 40 V56" fill="none" stroke="#fff" stroke-width="12"/>'
          '<rect x="26" y="54" width="76" height="60" rx="12" fill="#fff"/><circle cx="64" cy="80" r="9" fill="#8d7fb0"/>'
          '<rect x="60" y="82" width="8" height="18" fill="#8d7fb0"/>')
    write("icon_close", 128, 128,
          '<path d="M34 34 L94 94 M94 34 L34 94" stroke="#fff" stroke-width="16" stroke-linecap="round"/>')
    arrow = ('<path d="M14 66 L60 22 L106 66" fill="none" stroke="#f08a24" stroke-width="20" stroke-linecap="round" '
             'stroke-linejoin="round"/><path d="M14 66 L60 22 L106 66" fill="none" stroke="#fff" stroke-width="7" '
             'stroke-linecap="round" stroke-linejoin="round"/>')
    write("arrow_up", 120, 80, arrow)
    write("arrow_down", 120, 80, f'<g transform="rotate(180 60 40)">{arrow}</g>')
    write("tick", 128, 128,
          '<circle cx="64" cy="64" r="58" fill="#4fa046" stroke="#fff" stroke-width="8"/>'
          '<path d="M36 66 L56 86 L94 44" fill="none" stroke="#fff" stroke-width="14" stroke-linecap="round" stroke-linejoin="round"/>')
    # A level won before scores were kept: a grey medal with a question mark.
    write("unranked", 128, 128,
          '<circle cx="64" cy="64" r="56" fill="#7d8799" stroke="#fff" stroke-width="8"/>'
          f'<text x="64" y="90" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="76" fill="#fff">?</text>')


def flags():
    clip = '<clipPath id="r"><rect width="180" height="130" rx="18"/></clipPath>'
    it = '<rect width="60" height="130" fill="#009246"/><rect x="60" width="60" height="130" fill="#fff"/><rect x="120" width="60" height="130" fill="#ce2b37"/>'
    fr = '<rect width="60" height="130" fill="#0055a4"/><rect x="60" width="60" height="130" fill="#fff"/><rect x="120" width="60" height="130" fill="#ef4135"/>'
    en = ('<rect width="180" height="130" fill="#012169"/>'
          '<path d="M0 0 L180 130 M180 0 L0 130" stroke="#fff" stroke-width="26"/>'
          '<path d="M0 0 L180 130 M180 0 L0 130" stroke="#c8102e" stroke-width="9"/>'
          '<path d="M90 0 V130 M0 65 H180" stroke="#fff" stroke-width="40"/>'
          '<path d="M90 0 V130 M0 65 H180" stroke="#c8102e" stroke-width="22"/>')
    for name, body in (("flag_it", it), ("flag_fr", fr), ("flag_en", en)):
        write(name, 180, 130, f'<g clip-path="url(#r)">{body}</g><rect x="2" y="2" width="176" height="126" rx="17" '
                              'fill="none" stroke="#00000030" stroke-width="4"/>', clip)
    write("flag_frame", 230, 180, '<rect x="6" y="6" width="218" height="168" rx="28" fill="#fff3d6" stroke="#f08a24" stroke-width="10"/>')


def level_faces():
    for name, top, bottom, rim in (("level_biometano", "#7cc35a", "#3e8a34", "#2d6a27"),
                                   ("level_efficienza", "#5d9cec", "#2c5fb0", "#1d4586"),
                                   ("level_bonus", "#ffd35c", "#f08a24", "#b25a10")):
        defs = grad("face", top, bottom)
        body = f'<circle cx="128" cy="136" r="116" fill="#00000033"/><circle cx="128" cy="124" r="116" fill="{rim}"/>'
        body += f'<circle cx="128" cy="118" r="104" fill="url(#face)"/>'
        body += '<ellipse cx="128" cy="72" rx="70" ry="34" fill="#ffffff" opacity="0.22"/>'
        if name == "level_bonus":
            body += f'<path d="{star_path(128, 40, 22, 10)}" fill="#fff" opacity="0.85"/>'
        write(name, 256, 256, body, defs)


def level_lock():
    # The badge on a locked level button: a gold padlock, outlined dark so it reads on the dimmed
    # button and on the light path alike.
    defs = grad("gold", "#ffe08a", "#e9a21f")
    body = ('<path d="M40 60 V42 C40 24 52 14 64 14 C76 14 88 24 88 42 V60" fill="none" stroke="#4a2f0b" '
            'stroke-width="22" stroke-linecap="round"/>'
            '<path d="M40 60 V42 C40 24 52 14 64 14 C76 14 88 24 88 42 V60" fill="none" stroke="#d9dde3" '
            'stroke-width="10" stroke-linecap="round"/>'
            '<rect x="20" y="52" width="88" height="68" rx="16" fill="url(#gold)" stroke="#4a2f0b" stroke-width="7"/>'
            '<rect x="28" y="58" width="72" height="16" rx="8" fill="#fff" opacity="0.35"/>'
            '<circle cx="64" cy="82" r="10" fill="#4a2f0b"/><rect x="59" y="86" width="10" height="20" rx="4" fill="#4a2f0b"/>')
    write("level_lock", 128, 128, body, defs)


def world_locked():
    defs = grad("mist", "#5f4f86", "#2c2545")
    body = '<rect width="860" height="860" fill="url(#mist)"/>'
    body += '<path d="M0 620 L180 380 L320 560 L470 300 L640 560 L760 430 L860 560 V860 H0 Z" fill="#3b3160"/>'
    body += '<path d="M0 700 C200 640 420 700 600 680 C720 668 800 650 860 640 V860 H0 Z" fill="#4a3d78"/>'
    for x, y in [(120, 120), (300, 80), (700, 140), (560, 220), (780, 60), (200, 260)]:
        body += f'<circle cx="{x}" cy="{y}" r="5" fill="#fff" opacity="0.8"/>'
    body += ('<g transform="translate(430,430)"><path d="M-90 -20 V-80 C-90 -140 -45 -170 0 -170 C45 -170 90 -140 90 -80 V-20" '
             'fill="none" stroke="#ffd35c" stroke-width="40"/><rect x="-140" y="-30" width="280" height="230" rx="40" fill="#ffd35c"/>'
             '<rect x="-140" y="-30" width="280" height="60" rx="30" fill="#fff" opacity="0.25"/>'
             f'<text x="0" y="150" text-anchor="middle" font-family="{FONT}" font-weight="bold" font-size="170" fill="#8a5a12">?</text></g>')
    write("world_locked", 860, 860, body, defs)


if __name__ == "__main__":
    splash_background()
    menu_background()
    ferlow_logo()
    korvel_logo()
    icons()
    flags()
    level_faces()
    level_lock()
    world_locked()
