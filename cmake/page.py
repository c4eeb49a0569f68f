"""Writes the page into SITE: the game's script, its code and the page's
script under names that carry their build's hash (quorvane.<hash>.js,
quorvane.<hash>.wasm, game.<hash>.js), so that a visitor in the middle of a
deploy can never load one build's script with another's code; and
index.html naming them, with its Content-Security-Policy naming the page's
one inline style by its hash, so the policy allows that style and no other.
Files of earlier builds (named or not) are removed from SITE.

    python3 cmake/page.py web/index.html SITE quorvane.js quorvane.wasm game.js"""
import base64
import hashlib
import os
import re
import sys

template, site, script, code, page_script = sys.argv[1:6]


def read(path):
    with open(path, "rb") as f:
        return f.read()


html = read(template).decode("utf-8")
js, wasm, game = read(script), read(code), read(page_script)
build = hashlib.sha256(js + b"\0" + wasm + b"\0" + game).hexdigest()[:12]
names = {"quorvane.js": f"quorvane.{build}.js", "quorvane.wasm": f"quorvane.{build}.wasm",
         "game.js": f"game.{build}.js"}

# The game's script asks for its code by name: the hashed one.
if js.count(b'"quorvane.wasm"') != 1:
    sys.exit("page.py: the game's script must name \"quorvane.wasm\" once")
js = js.replace(b'"quorvane.wasm"', f'"{names["quorvane.wasm"]}"'.encode())

# Comments and indentation are for the page's source, not for every visitor.
html = re.sub(r"<!--.*?-->", "", html, flags=re.S)
html = re.sub(r"/\*.*?\*/", "", html[:html.index("</style>")], flags=re.S) + html[html.index("</style>"):]
html = re.sub(r"\n\s+", "\n", html)
start = html.index("<style>") + len("<style>")
style = html[start:html.index("</style>", start)]
digest = base64.b64encode(hashlib.sha256(style.encode("utf-8")).digest()).decode("ascii")
if html.count("'@STYLE_HASH@'") != 1:
    sys.exit("page.py: the page's policy must name '@STYLE_HASH@' once")
html = html.replace("'@STYLE_HASH@'", f"'sha256-{digest}'")
for plain in ("game.js", "quorvane.js"):
    if html.count(f'src="{plain}"') != 1:
        sys.exit(f"page.py: the page must load {plain} once")
    html = html.replace(f'src="{plain}"', f'src="{names[plain]}"')

os.makedirs(site, exist_ok=True)
earlier = re.compile(r"^(quorvane(\.[0-9a-f]{12})?\.(js|wasm)|game(\.[0-9a-f]{12})?\.js)$")  # and unnamed ones
for name in os.listdir(site):
    if earlier.match(name) and name not in names.values():
        os.remove(os.path.join(site, name))
for name, body in ((names["quorvane.js"], js), (names["quorvane.wasm"], wasm), (names["game.js"], game),
                   ("index.html", html.encode("utf-8"))):
    with open(os.path.join(site, name), "wb") as f:
        f.write(body)
