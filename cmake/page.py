"""Writes the page's index.html with its Content-Security-Policy naming the
page's one inline style by its hash, so the policy allows that style and no
other.   python3 cmake/page.py web/index.html site/index.html"""
import base64
import hashlib
import sys

source, target = sys.argv[1], sys.argv[2]
html = open(source, encoding="utf-8").read()
start = html.index("<style>") + len("<style>")
style = html[start:html.index("</style>", start)]
digest = base64.b64encode(hashlib.sha256(style.encode("utf-8")).digest()).decode("ascii")
if html.count("'@STYLE_HASH@'") != 1:
    sys.exit("page.py: the page's policy must name '@STYLE_HASH@' once")
with open(target, "w", encoding="utf-8") as out:
    out.write(html.replace("'@STYLE_HASH@'", f"'sha256-{digest}'"))
