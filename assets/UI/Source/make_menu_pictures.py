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
FONTS = os.path.normpath(os.path.join(HERE, "..", "..", "Fonts"))
# The game's own faces, found by rsvg-convert through a fontconfig file that lists only them.
DISPLAY = "Fredoka"
FONT = "Nunito"


def font_env():
    import tempfile
    work = tempfile.mkdtemp()
    conf = os.path.join(work, "fonts.conf")
    with open(conf, "w", encoding="utf-8") as f:
        f.write(f'<?xml version="1.0"?><fontconfig><dir>{FONTS}</dir><cachedir>{work}</cachedir></fontconfig>')
    return dict(os.environ, FONTCONFIG_FILE=conf)


ENV = font_env()


def svg(w, h, body, defs=""):
    # The corner pixel stays clear, so an opaque picture keeps its alpha channel (the game loads RGBA).
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">'
            f'<defs>{defs}<clipPath id="keep"><path d="M1 0 H{w} V{h} H0 V1 Z"/></clipPath></defs>'
            f'<g clip-path="url(#keep)">{body}</g></svg>\n')


def write(name, w, h, body, defs="", half=False):
    os.makedirs(SRC, exist_ok=True)
    os.makedirs(OUT, exist_ok=True)
    src = os.path.join(SRC, name + ".svg")
    with open(src, "w", encoding="utf-8") as f:
        f.write(svg(w, h, body, defs))
    subprocess.run(["rsvg-convert", "-w", str(w), "-h", str(h), "-o", os.path.join(OUT, name + ".png"), src],
                   check=True, env=ENV)
    # A full-screen picture also comes at half size, for windows of half the canvas or less:
    # drawn from the SVG at that size, it is sharper than the big one shrunk, and quicker to load.
    # So does a large one that the canvas shows at its own size (`half`): in such a window it is
    # drawn at half its size too.
    if (w, h) == (1080, 1920) or half:
        subprocess.run(["rsvg-convert", "-w", str(w // 2), "-h", str(h // 2), "-o",
                        os.path.join(OUT, name + "@half.png"), src], check=True, env=ENV)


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
    # A winding road to the horizon, narrowing as it goes, and a pipe along it: the two things
    # the game joins.
    body += ('<path d="M330 1920 C380 1720 560 1620 540 1470 C528 1380 500 1320 532 1262 L560 1262 '
             'C540 1320 566 1380 578 1470 C600 1640 470 1740 560 1920 Z" fill="#5b5e66"/>')
    body += '<path d="M445 1920 C470 1720 590 1620 560 1450 C548 1370 532 1320 546 1270" fill="none" stroke="#fff" stroke-width="7" stroke-dasharray="38 34"/>'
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
    # An evening sky over the two worlds' hills: the farm's green ridge and the city's violet
    # skyline far off, a soft glow where the cards stand. Drawn for portrait and shown in "cover"
    # mode (bottom kept), so a wide window shows the sky and the hills' crests, never a stretch.
    defs = (grad("bg", "#3f8fdc", "#173f78") + grad("far", "#5c7fc8", "#3d5ea8") + grad("near", "#2f7d4f", "#1f5a3a")
            + '<radialGradient id="glow" cx="0.5" cy="0.42" r="0.5"><stop offset="0" stop-color="#ffffff" stop-opacity="0.22"/>'
              '<stop offset="1" stop-color="#ffffff" stop-opacity="0"/></radialGradient>')
    body = '<rect width="1080" height="1920" fill="url(#bg)"/>'
    body += '<rect width="1080" height="1920" fill="url(#glow)"/>'
    for x, y, r in [(90, 240, 4), (260, 120, 3), (930, 180, 4), (760, 330, 3), (520, 90, 3), (40, 620, 3), (1020, 700, 3)]:
        body += f'<circle cx="{x}" cy="{y}" r="{r}" fill="#fff" opacity="0.55"/>'
    for x, y, s in [(170, 420, 1.0), (880, 560, 0.8), (600, 260, 0.6)]:
        body += (f'<g transform="translate({x},{y}) scale({s})" fill="#ffffff" opacity="0.10">'
                 '<ellipse cx="0" cy="0" rx="150" ry="46"/><ellipse cx="-60" cy="-28" rx="70" ry="52"/>'
                 '<ellipse cx="50" cy="-40" rx="84" ry="62"/></g>')
    # The city far off: a violet skyline with a few lit windows.
    sky = ""
    for i, (w, h) in enumerate([(70, 170), (50, 240), (90, 130), (60, 300), (80, 200), (50, 150), (100, 260),
                                (60, 180), (70, 220), (90, 140), (60, 280), (80, 170), (70, 230), (60, 160)]):
        x = 20 + i * 76
        sky += f'<rect x="{x}" y="{1560 - h}" width="{w}" height="{h + 40}" rx="8" fill="url(#far)"/>'
        for k in range(2, h // 46):
            if (i * 5 + k) % 4 == 0:
                sky += f'<rect x="{x + 14}" y="{1560 - h + k * 40}" width="14" height="18" rx="3" fill="#ffd86b" opacity="0.7"/>'
    body += f'<g opacity="0.75">{sky}</g>'
    # The farm's hills in front, with round trees on the crest.
    body += '<path d="M0 1600 C200 1520 380 1560 560 1600 C760 1645 900 1560 1080 1540 V1920 H0 Z" fill="url(#near)"/>'
    for x, y, s in [(120, 1560, 1.0), (190, 1572, 0.7), (820, 1590, 0.9), (960, 1556, 1.1)]:
        body += (f'<g transform="translate({x},{y}) scale({s})"><rect x="-6" y="0" width="12" height="34" fill="#1a3f2a"/>'
                 '<circle cx="0" cy="-12" r="32" fill="#2a6b43"/></g>')
    body += '<path d="M0 1720 C260 1660 520 1720 760 1700 C900 1690 1000 1670 1080 1660 V1920 H0 Z" fill="#184a31"/>'
    body += '<rect y="1760" width="1080" height="160" fill="#0e2a4f" opacity="0.45"/>'
    write("menu_background", 1080, 1920, body, defs)


# --- logos ---------------------------------------------------------------------------------
def ferlow_logo():
    # The wordmark: Fredoka Bold letters that bounce a little off the line, in a warm gold with a
    # white keyline and a brown outline, on the road that the game is about: a green start and an
    # orange end joined by a dashed lane.
    defs = ('<linearGradient id="gold" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#ffe27a"/>'
            '<stop offset="0.55" stop-color="#ffb23c"/><stop offset="1" stop-color="#f07a1e"/></linearGradient>'
            '<clipPath id="top"><rect width="900" height="175"/></clipPath>')
    turn = [-6, 3, -4, 5, -3, 6]
    lift = [0, -10, 4, -8, 2, -6]
    advance = [142, 128, 92, 66, 142, 0]
    x, letters = 78, ""
    for i, ch in enumerate("Ferlow"):
        letters += (f'<text x="{x}" y="{262 + lift[i]}" transform="rotate({turn[i]} {x + 60} {200 + lift[i]})">'
                    f'{ch}</text>')
        x += advance[i]
    face = f'font-family="{DISPLAY}" font-weight="700" font-size="226"'
    body = (f'<g {face} fill="#6b2f0c" stroke="#6b2f0c" stroke-width="34" stroke-linejoin="round" '
            f'transform="translate(0,12)">{letters}</g>')
    body += f'<g {face} fill="#fff" stroke="#fff" stroke-width="22" stroke-linejoin="round">{letters}</g>'
    body += f'<g {face} fill="url(#gold)">{letters}</g>'
    body += f'<g {face} fill="#fff" opacity="0.25" clip-path="url(#top)">{letters}</g>'
    road = "M72 352 C262 318 640 388 828 340"
    body += f'<path d="{road}" fill="none" stroke="#6b2f0c" stroke-width="58" stroke-linecap="round"/>'
    body += f'<path d="{road}" fill="none" stroke="#fff" stroke-width="48" stroke-linecap="round"/>'
    body += f'<path d="{road}" fill="none" stroke="#4a4f57" stroke-width="32" stroke-linecap="round"/>'
    body += '<path d="M104 347 C272 318 640 386 798 344" fill="none" stroke="#fff" stroke-width="6" stroke-dasharray="28 22"/>'
    body += '<circle cx="72" cy="352" r="32" fill="#4fa046" stroke="#fff" stroke-width="9"/>'
    body += '<circle cx="828" cy="340" r="32" fill="#f08a24" stroke="#fff" stroke-width="9"/>'
    write("ferlow_logo", 900, 420, body, defs, half=True)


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
    # Reduce motion: a ball that leaves a trail of three dots behind it.
    write("icon_motion", 128, 128,
          '<circle cx="86" cy="64" r="26" fill="#fff"/><circle cx="44" cy="64" r="11" fill="#fff" opacity="0.8"/>'
          '<circle cx="22" cy="64" r="7" fill="#fff" opacity="0.55"/><circle cx="6" cy="64" r="4" fill="#fff" opacity="0.35"/>')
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
          f'<text x="64" y="90" text-anchor="middle" font-family="{DISPLAY}" font-weight="bold" font-size="76" fill="#fff">?</text>')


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
             f'<text x="0" y="150" text-anchor="middle" font-family="{DISPLAY}" font-weight="bold" font-size="170" fill="#8a5a12">?</text></g>')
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
