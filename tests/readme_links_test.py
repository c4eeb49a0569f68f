#!/usr/bin/env python3
"""The README and the pages in docs/ link only to what exists, as the
repository's web view resolves links: a relative path from the page's own
folder, to a file or folder of the repository, and a #fragment to a heading
of the page it names. Every page in docs/ is linked from the README, and the
README opens with the two commands that set up and play, and set up and
test, whose scripts exist.

  readme_links_test.py SOURCE_DIR
"""
import os
import re
import sys
import urllib.parse

root = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
failures = []


def fail(message):
    failures.append(message)


def prose(text):
    """The text without fenced code blocks and inline code, where brackets are not links."""
    text = re.sub(r"^```.*?^```", "", text, flags=re.S | re.M)
    return re.sub(r"`[^`\n]*`", "", text)


def slug(heading):
    """The anchor the web view gives a heading: lower case, punctuation dropped, spaces to hyphens."""
    heading = re.sub(r"`([^`]*)`", r"\1", heading.strip()).lower()
    return re.sub(r"[^\w\- ]", "", heading).replace(" ", "-")


def anchors(path):
    seen, out = {}, set()
    with open(path, encoding="utf-8") as f:
        text = re.sub(r"^```.*?^```", "", f.read(), flags=re.S | re.M)
    for m in re.finditer(r"^#{1,6}\s+(.*?)\s*#*\s*$", text, flags=re.M):
        s = slug(m.group(1))
        n = seen.get(s, 0)
        seen[s] = n + 1
        out.add(s if n == 0 else f"{s}-{n}")
    return out


def links(text):
    body = prose(text)
    for m in re.finditer(r"!?\[[^\]]*\]\(\s*<?([^)\s>]+)>?(?:\s+\"[^\"]*\")?\s*\)", body):
        yield m.group(1)
    for m in re.finditer(r"<(?:img|a)\b[^>]*?\b(?:src|href)=\"([^\"]+)\"", body):
        yield m.group(1)


def check_page(page):
    rel = os.path.relpath(page, root)
    with open(page, encoding="utf-8") as f:
        text = f.read()
    targets = []
    for link in links(text):
        if re.match(r"^[a-z][a-z0-9+.-]*:", link, flags=re.I):  # http:, https:, mailto:
            continue
        if link.startswith("/"):
            fail(f"{rel}: '{link}' is an absolute path; the web view resolves links from the page's own folder")
            continue
        path, _, fragment = link.partition("#")
        target = os.path.realpath(os.path.join(os.path.dirname(page), urllib.parse.unquote(path))) if path else page
        if not (target == root or target.startswith(root + os.sep)):
            fail(f"{rel}: '{link}' points outside the repository")
            continue
        if not os.path.exists(target):
            fail(f"{rel}: '{link}' names {os.path.relpath(target, root)}, which does not exist")
            continue
        if fragment and target.endswith(".md") and fragment not in anchors(target):
            fail(f"{rel}: '{link}': {os.path.relpath(target, root)} has no heading whose anchor is '#{fragment}'")
        targets.append(target)
    return text, targets


readme = os.path.join(root, "README.md")
text, readme_targets = check_page(readme)
docs = sorted(os.path.join(root, "docs", f) for f in os.listdir(os.path.join(root, "docs")) if f.endswith(".md"))
for page in docs:
    check_page(page)
    if page not in readme_targets:
        fail(f"README.md links to no docs/{os.path.basename(page)}")
if not docs:
    fail("docs/ holds no page")

# The README opens with the two commands, in its first code block.
first = re.search(r"^```[a-z]*\n(.*?)^```", text, flags=re.S | re.M)
commands = [line.split("#")[0].strip() for line in (first.group(1) if first else "").splitlines()]
for want in ("bash scripts/play.sh", "bash scripts/test.sh"):
    if want not in commands:
        fail(f"the README's first code block does not hold '{want}'")
    elif not os.path.isfile(os.path.join(root, want.split()[1])):
        fail(f"the README's '{want}' names a script that does not exist")
if text.find("```") > text.find("\n## ") >= 0:
    fail("the README's first section comes before the two commands")

for f in failures:
    print("FAILED:", f)
print(f"{len(docs)} pages in docs/; {len(failures)} problems")
sys.exit(1 if failures else 0)
