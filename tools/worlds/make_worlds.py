#!/usr/bin/env python3
"""Draws the 24 world pictures of the main menu and renders them to PNG with rsvg-convert.

Run from anywhere: python3 tools/worlds/make_worlds.py
Each world has twelve pictures; picture n is the landscape after n - 1 levels, so it grows
level by level: the farm gains fields, a digester, gas pipes and a biomethane station; the town's
houses gain insulation, solar roofs, heat pumps and chargers while its sky clears. The PNGs go
to assets/Worlds and are committed.
"""
import os
import subprocess

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(os.path.dirname(os.path.dirname(HERE)), "assets", "Worlds")
W = H = 860


def render(name, body, defs=""):
    # The corner pixel stays clear, so the PNG keeps its alpha channel (the game loads RGBA).
    text = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{W}" height="{H}" viewBox="0 0 {W} {H}">'
            f'<defs>{defs}<clipPath id="keep"><path d="M1 0 H{W} V{H} H0 V1 Z"/></clipPath></defs>'
            f'<g clip-path="url(#keep)">{body}</g></svg>')
    os.makedirs(OUT, exist_ok=True)
    subprocess.run(["rsvg-convert", "-w", str(W), "-h", str(H), "-o", os.path.join(OUT, name + ".png")],
                   input=text.encode("utf-8"), check=True)


def grad(id_, top, bottom):
    return (f'<linearGradient id="{id_}" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="{top}"/>'
            f'<stop offset="1" stop-color="{bottom}"/></linearGradient>')


def tree(x, y, s=1.0):
    return (f'<g transform="translate({x},{y}) scale({s})"><rect x="-7" y="-10" width="14" height="40" fill="#7b5233"/>'
            '<circle cx="0" cy="-30" r="34" fill="#3f8a3a"/><circle cx="-12" cy="-44" r="18" fill="#56a04a"/></g>')


def cloud(x, y, s=1.0, colour="#ffffff", opacity=0.9):
    return (f'<g transform="translate({x},{y}) scale({s})" fill="{colour}" opacity="{opacity}">'
            '<ellipse cx="0" cy="0" rx="70" ry="26"/><ellipse cx="-28" cy="-18" rx="34" ry="28"/>'
            '<ellipse cx="24" cy="-22" rx="40" ry="34"/></g>')


# --- the farm -------------------------------------------------------------------------------
def farm(n):
    """Picture n (1-12): the farm after n - 1 levels."""
    defs = grad("sky", "#8fd3f4", "#e9f7ff") + grad("dome", "#9ccc65", "#558b2f") + grad("steel", "#eceff1", "#90a4ae")
    b = '<rect width="860" height="860" fill="url(#sky)"/>'
    b += '<circle cx="700" cy="130" r="62" fill="#ffe38a"/>'
    b += cloud(200, 120) + cloud(520, 90, 0.7)
    b += '<path d="M0 420 C200 360 420 400 620 380 C740 368 800 350 860 350 V860 H0 Z" fill="#a8d672"/>'
    b += '<path d="M0 520 C260 470 540 520 860 480 V860 H0 Z" fill="#8cc152"/>'
    # A country road along the bottom.
    b += '<path d="M0 760 C250 720 560 780 860 730" stroke="#8d6e4a" stroke-width="46" fill="none"/>'
    # 1: the farm house and one field, a cow.
    b += ('<g transform="translate(110,430)"><rect x="0" y="40" width="150" height="100" fill="#f3e2c3"/>'
          '<path d="M-14 46 L75 -14 L164 46 Z" fill="#c0532f"/><rect x="58" y="82" width="36" height="58" fill="#7b5233"/>'
          '<rect x="18" y="62" width="28" height="26" fill="#9fd3ea"/><rect x="106" y="62" width="28" height="26" fill="#9fd3ea"/></g>')
    b += '<path d="M40 640 L300 600 L360 690 L80 730 Z" fill="#c9a66b"/>'
    b += "".join(f'<path d="M{70 + i * 28} {722 - i * 4} L{300 + i * 8} {608 + i * 10}" stroke="#a07d48" stroke-width="5"/>'
                 for i in range(8))
    b += ('<g transform="translate(380,610)"><ellipse cx="0" cy="0" rx="34" ry="20" fill="#fff"/><ellipse cx="-10" cy="-4" rx="10" ry="8" fill="#333"/>'
          '<circle cx="32" cy="-12" r="12" fill="#fff"/><rect x="-24" y="12" width="6" height="16" fill="#fff"/><rect x="18" y="12" width="6" height="16" fill="#fff"/></g>')
    b += tree(40, 470, 0.9) + tree(300, 440, 0.7)
    if n >= 2:  # a second field, green with young maize
        b += '<path d="M420 560 L690 530 L760 610 L470 650 Z" fill="#6aa84f"/>'
        b += "".join(f'<circle cx="{460 + i * 34}" cy="{600 - i * 4}" r="8" fill="#3f7d2f"/>' for i in range(8))
    if n >= 3:  # the cow shed
        b += ('<g transform="translate(300,440)"><rect x="0" y="30" width="170" height="80" fill="#b5523b"/>'
              '<path d="M-10 34 L85 -8 L180 34 Z" fill="#7a3b2a"/><rect x="60" y="54" width="50" height="56" fill="#f3e2c3"/></g>')
    if n >= 4:  # the silage and manure store
        b += ('<g transform="translate(500,400)"><rect x="0" y="20" width="56" height="120" fill="url(#steel)"/>'
              '<ellipse cx="28" cy="20" rx="28" ry="12" fill="#cfd8dc"/><rect x="70" y="80" width="90" height="60" rx="6" fill="#8d6e4a"/></g>')
    if n >= 5:  # the digester
        b += ('<g transform="translate(610,470)"><rect x="0" y="40" width="140" height="60" fill="#cfd8dc"/>'
              '<path d="M0 42 C0 -40 140 -40 140 42 Z" fill="url(#dome)"/></g>')
    if n >= 6:  # a second digester
        b += ('<g transform="translate(700,520)"><rect x="0" y="30" width="110" height="50" fill="#cfd8dc"/>'
              '<path d="M0 32 C0 -32 110 -32 110 32 Z" fill="url(#dome)"/></g>')
    if n >= 7:  # gas pipes from the digesters
        b += '<path d="M680 570 V620 H560 V560" fill="none" stroke="#f0b429" stroke-width="12" stroke-linejoin="round"/>'
        b += '<path d="M755 600 V620 H680" fill="none" stroke="#f0b429" stroke-width="12"/>'
    if n >= 8:  # the upgrading plant that makes biomethane
        b += ('<g transform="translate(500,560)"><rect x="0" y="0" width="40" height="90" rx="8" fill="url(#steel)"/>'
              '<rect x="48" y="10" width="40" height="80" rx="8" fill="url(#steel)"/>'
              '<rect x="-6" y="86" width="100" height="14" fill="#607d8b"/></g>')
    if n >= 9:  # the grid pipeline to the town on the horizon
        b += '<path d="M500 650 C420 660 380 520 250 540 C150 556 90 520 0 530" fill="none" stroke="#1f5fa8" stroke-width="10"/>'
        b += "".join(f'<rect x="{680 + i * 40}" y="{330 - (i % 2) * 14}" width="30" height="{26 + (i % 2) * 14}" fill="#b0bec5"/>'
                     for i in range(4))
    if n >= 10:  # a tractor on the road
        b += ('<g transform="translate(170,700)"><rect x="0" y="0" width="80" height="40" rx="6" fill="#4fa046"/>'
              '<rect x="46" y="-34" width="36" height="36" rx="4" fill="#4fa046"/><rect x="52" y="-28" width="24" height="20" fill="#9fd3ea"/>'
              '<circle cx="64" cy="44" r="24" fill="#333"/><circle cx="14" cy="48" r="14" fill="#333"/></g>')
    if n >= 11:  # the biomethane filling station with a truck
        b += ('<g transform="translate(600,690)"><rect x="0" y="-60" width="170" height="16" fill="#1f5fa8"/>'
              '<rect x="10" y="-44" width="12" height="70" fill="#90a4ae"/><rect x="150" y="-44" width="12" height="70" fill="#90a4ae"/>'
              '<rect x="60" y="-20" width="30" height="46" rx="5" fill="#4fa046"/>'
              '<text x="85" y="-48" text-anchor="middle" font-family="DejaVu Sans" font-weight="bold" font-size="13" fill="#fff">BIO-CH4</text></g>')
        b += ('<g transform="translate(470,700)"><rect x="0" y="-40" width="100" height="50" rx="6" fill="#f08a24"/>'
              '<rect x="100" y="-26" width="34" height="36" rx="5" fill="#d9534f"/><circle cx="20" cy="14" r="12" fill="#333"/>'
              '<circle cx="110" cy="14" r="12" fill="#333"/></g>')
    if n >= 12:  # the finished valley: flags, flowers and the town lit by clean gas
        b += "".join(f'<circle cx="{60 + i * 70}" cy="{800 + (i % 3) * 14}" r="8" fill="{c}"/>'
                     for i, c in enumerate(["#ffd35c", "#f06292", "#fff", "#ffd35c", "#ba68c8", "#fff",
                                            "#f06292", "#ffd35c", "#fff", "#ba68c8", "#ffd35c", "#fff"]))
        b += '<path d="M40 360 C260 120 600 120 820 360" fill="none" stroke="#ff8a80" stroke-width="12" opacity="0.55"/>'
        b += '<path d="M40 372 C260 136 600 136 820 372" fill="none" stroke="#ffd35c" stroke-width="12" opacity="0.55"/>'
        b += '<path d="M40 384 C260 152 600 152 820 384" fill="none" stroke="#81c784" stroke-width="12" opacity="0.55"/>'
    render(f"WorldSelect_Biometano_{n}", b, defs)


# --- the town -------------------------------------------------------------------------------
def house(x, y, w, h, roof, wall, n, index):
    """One town house; its improvements come one level at a time."""
    insulated = n >= 2 + index  # one house a level gets its coat and its colour
    g = f'<g transform="translate({x},{y})">'
    colour = wall if insulated else "#b7b0cf"  # a lavender grey, until its coat comes
    g += f'<rect x="0" y="0" width="{w}" height="{h}" fill="{colour}"/>'
    if insulated:  # the coat: a thicker outline and a cap
        g += f'<rect x="-6" y="-4" width="{w + 12}" height="{h + 4}" fill="none" stroke="#ffffff" stroke-width="6" opacity="0.6"/>'
    g += f'<path d="M-12 2 L{w / 2} -{h * 0.55} L{w + 12} 2 Z" fill="{roof}"/>'
    if n >= 4 + index:  # solar panels on the roof
        g += (f'<path d="M{w * 0.12} -{h * 0.06} L{w / 2} -{h * 0.47} L{w * 0.62} -{h * 0.36} L{w * 0.26} {h * 0.05} Z" '
              'fill="#1d3f72" stroke="#9fd3ea" stroke-width="3"/>')
    glass = "#9fd3ea" if n >= 3 else "#ffd86b"  # at first every light is left on
    for i in range(2):
        for j in range(2):
            g += f'<rect x="{w * 0.14 + i * w * 0.46}" y="{h * 0.14 + j * h * 0.4}" width="{w * 0.3}" height="{h * 0.26}" fill="{glass}"/>'
            if n >= 3:
                g += (f'<path d="M{w * 0.29 + i * w * 0.46} {h * 0.14 + j * h * 0.4} v{h * 0.26}" stroke="#fff" stroke-width="3"/>')
    if n < 6:  # an old chimney that smokes until the heat pumps come
        g += f'<rect x="{w * 0.7}" y="-{h * 0.5}" width="16" height="{h * 0.3}" fill="#6d4c41"/>'
        g += cloud(w * 0.75, -h * 0.7, 0.4, "#757575", 0.7)
    elif n >= 6:  # the heat pump beside the house
        g += (f'<g transform="translate({w + 4},{h - 46})"><rect width="44" height="46" rx="5" fill="#eceff1" stroke="#90a4ae" stroke-width="3"/>'
              '<circle cx="22" cy="23" r="15" fill="#b0bec5"/><path d="M22 10 V36 M9 23 H35" stroke="#78909c" stroke-width="4"/></g>')
    g += "</g>"
    return g


def town(n):
    """Picture n (1-12): the town after n - 1 levels."""
    clear = (n - 1) / 11.0
    # The town starts at dusk under a violet haze, warm and lit (too lit): inviting, with plenty
    # to mend; the sky turns clear blue as the levels are won.
    top = "#6c5ba7" if n < 4 else ("#90caf9" if n < 9 else "#64b5f6")
    bottom = "#f7b27a" if n < 4 else "#e3f2fd"
    defs = grad("sky", top, bottom)
    b = '<rect width="860" height="860" fill="url(#sky)"/>'
    b += f'<circle cx="690" cy="130" r="60" fill="#ffe38a" opacity="{0.3 + 0.7 * clear:.2f}"/>'
    if n < 8:
        b += cloud(220, 130, 1.2, "#9c8fc9", 0.8 - 0.1 * n) + cloud(560, 170, 0.9, "#ab9fd2", 0.7 - 0.08 * n)
    else:
        b += cloud(240, 120, 0.9) + cloud(560, 90, 0.6)
    b += '<rect y="560" width="860" height="300" fill="#8cc152"/>'
    b += '<rect y="600" width="860" height="120" fill="#5b5e66"/>'
    b += "".join(f'<rect x="{20 + i * 110}" y="656" width="60" height="8" fill="#fff"/>' for i in range(8))
    b += '<rect y="560" width="860" height="40" fill="#bdbdbd"/>'
    houses = [(60, 400, 180, 160, "#c0532f", "#ffcc80"), (320, 380, 200, 180, "#6d4c41", "#a5d6a7"),
              (600, 410, 180, 150, "#37474f", "#90caf9")]
    for i, (x, y, w, h, roof, wall) in enumerate(houses):
        b += house(x, y, w, h, roof, wall, n, i)
    if n >= 7:  # LED street lights along the road
        for x in (40, 300, 580, 820):
            b += (f'<rect x="{x}" y="470" width="8" height="92" fill="#455a64"/><rect x="{x - 14}" y="466" width="36" height="10" rx="5" fill="#455a64"/>'
                  f'<ellipse cx="{x + 4}" cy="482" rx="26" ry="10" fill="#fff59d" opacity="0.7"/>')
    if n >= 8:  # a charger and an electric car
        b += ('<g transform="translate(520,740)"><rect x="0" y="-70" width="30" height="70" rx="6" fill="#4fa046"/>'
              '<path d="M10 -54 L20 -54 L14 -40 L22 -40 L8 -20 L12 -36 L6 -36 Z" fill="#fff"/>'
              '<path d="M30 -40 C60 -40 60 -10 80 -10" fill="none" stroke="#333" stroke-width="5"/></g>')
        b += ('<g transform="translate(600,700)"><path d="M0 40 L10 10 L40 -6 H110 L140 10 L160 40 Z" fill="#1f5fa8"/>'
              '<rect x="44" y="0" width="60" height="14" fill="#9fd3ea"/><circle cx="36" cy="42" r="16" fill="#333"/>'
              '<circle cx="126" cy="42" r="16" fill="#333"/></g>')
    if n >= 9:  # trees in the park
        b += tree(270, 780, 0.9) + tree(830, 790, 0.8) + tree(30, 800, 1.0)
    if n >= 10:  # a bike lane and a bicycle
        b += '<rect y="724" width="860" height="20" fill="#81c784"/>'
        b += ('<g transform="translate(120,720)" fill="none" stroke="#d9534f" stroke-width="5"><circle cx="0" cy="0" r="16"/>'
              '<circle cx="50" cy="0" r="16"/><path d="M0 0 L20 -24 L42 -24 L50 0 M20 -24 L26 0"/></g>')
    if n >= 11:  # a home battery and a smart meter on the middle house
        b += ('<g transform="translate(260,500)"><rect width="40" height="60" rx="6" fill="#eceff1" stroke="#4fa046" stroke-width="4"/>'
              '<rect x="10" y="14" width="20" height="26" fill="#4fa046"/></g>')
    if n >= 12:  # the whole street celebrates: bunting across the road
        b += '<path d="M0 300 C280 360 580 360 860 300" fill="none" stroke="#fff" stroke-width="3"/>'
        b += "".join(f'<path d="M{40 + i * 78} {312 + (0 if i in (0, 10) else 24 - abs(5 - i) * 3)} l18 34 l18 -34 Z" fill="{c}"/>'
                     for i, c in enumerate(["#f06292", "#ffd35c", "#4fa046", "#1f5fa8", "#f08a24",
                                            "#f06292", "#ffd35c", "#4fa046", "#1f5fa8", "#f08a24", "#f06292"]))
    render(f"WorldSelect_Efficienza_{n}", b, defs)


if __name__ == "__main__":
    for n in range(1, 13):
        farm(n)
        town(n)
