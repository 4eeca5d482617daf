#!/usr/bin/env python3
"""Builds help/finder.html, the "Find a topic" page, from every help page's title and keywords.

Every page's <title> ("Kinweave Help: Save a Copy") and <meta name="keywords"> list become entries
of one alphabetical index; each entry links to the pages it names. A short inline script adds a
search box that narrows the list as one types; without scripts the whole index shows.

    python3 dev/help_finder.py [HELP_DIR]          writes HELP_DIR/finder.html
    python3 dev/help_finder.py --check [HELP_DIR]  exits 1 when finder.html is out of date
"""

import html
import html.parser
import pathlib
import sys

FINDER = "finder.html"
TITLE_PREFIX = "Kinweave Help: "


class PageHead(html.parser.HTMLParser):
    """Collects a page's title text and the content of its keywords meta."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.title = ""
        self.keywords = ""
        self._in_title = False

    def handle_starttag(self, tag, attrs):
        if tag == "title":
            self._in_title = True
        elif tag == "meta":
            names = dict(attrs)
            if (names.get("name") or "").lower() == "keywords":
                self.keywords = names.get("content") or ""

    def handle_endtag(self, tag):
        if tag == "title":
            self._in_title = False

    def handle_data(self, data):
        if self._in_title:
            self.title += data


def Squeeze(text):
    return " ".join(text.split())


def ReadPages(help_dir):
    """Returns (file name, topic title, keywords) for every page but the finder itself."""
    pages = []
    for path in sorted(help_dir.glob("*.html")):
        if path.name == FINDER:
            continue
        head = PageHead()
        head.feed(path.read_text(encoding="utf-8"))
        title = Squeeze(head.title)
        if title.startswith(TITLE_PREFIX):
            title = title[len(TITLE_PREFIX):]
        if not title:
            title = path.stem
        keywords = [Squeeze(k) for k in head.keywords.split(",")]
        pages.append((path.name, title, [k for k in keywords if k]))
    return pages


def SortKey(text):
    return (text.casefold(), text)


def BuildIndex(pages):
    """Maps each term (a title or a keyword, case folded) to its shown spelling and its pages."""
    terms = {}
    for name, title, keywords in pages:
        for term in [title] + keywords:
            entry = terms.setdefault(term.casefold(), {"text": term, "pages": {}})
            # A page's own title spells the term best ("GEDCOM" over "gedcom").
            if term == title:
                entry["text"] = term
            entry["pages"][name] = title
    return terms


def Link(name, title):
    return '<a href="%s">%s</a>' % (html.escape(name), html.escape(title, quote=False))


def EntryLine(entry):
    pages = sorted(entry["pages"].items(), key=lambda item: SortKey(item[1]) + (item[0],))
    if len(pages) == 1 and pages[0][1] == entry["text"]:
        return "<li>%s</li>" % Link(*pages[0])
    links = "; ".join(Link(name, title) for name, title in pages)
    return "<li>%s: %s</li>" % (html.escape(entry["text"], quote=False), links)


HEAD = """<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>Kinweave Help: Find a topic</title>
<meta name="keywords" content="find, search, index, topics, keywords">
<link rel="stylesheet" href="help.css">
</head>
<body>
<nav><a href="index.html">Contents</a> | <a href="using-help.html">Using help</a></nav>
<h1>Find a topic</h1>
<p>Every topic of the help and the words it goes by, in alphabetical order. Choose a word to
open its page; where a word belongs to several pages, each is listed after it.</p>
<p id="finder-search" hidden><label>Show only entries containing:
<input type="search" id="finder-words" size="30"></label></p>
<ul id="finder-list">
"""

# Hides the entries that do not contain every word typed into the box.
TAIL = """</ul>
<p id="finder-none" hidden>No topic contains those words.</p>
<script>
(function () {
  var box = document.getElementById("finder-words");
  var items = document.querySelectorAll("#finder-list li");
  var none = document.getElementById("finder-none");
  document.getElementById("finder-search").hidden = false;
  box.addEventListener("input", function () {
    var words = box.value.toLowerCase().split(/\\s+/).filter(Boolean);
    var shown = 0;
    items.forEach(function (item) {
      var text = item.textContent.toLowerCase();
      var match = words.every(function (word) { return text.indexOf(word) >= 0; });
      item.hidden = !match;
      if (match) shown++;
    });
    none.hidden = shown > 0;
  });
})();
</script>
</body>
</html>
"""


def BuildFinder(help_dir):
    terms = BuildIndex(ReadPages(help_dir))
    entries = sorted(terms.values(), key=lambda entry: SortKey(entry["text"]))
    return HEAD + "".join(EntryLine(entry) + "\n" for entry in entries) + TAIL


def Main(argv):
    check = "--check" in argv
    rest = [arg for arg in argv if arg != "--check"]
    if len(rest) > 1:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    help_dir = pathlib.Path(rest[0]) if rest else pathlib.Path(__file__).resolve().parent.parent / "help"
    if not help_dir.is_dir():
        print("help_finder: no help folder at %s" % help_dir, file=sys.stderr)
        return 2
    wanted = BuildFinder(help_dir)
    target = help_dir / FINDER
    if check:
        current = target.read_text(encoding="utf-8") if target.exists() else ""
        if current != wanted:
            print("help_finder: %s is out of date; run python3 dev/help_finder.py" % target,
                  file=sys.stderr)
            return 1
        return 0
    target.write_text(wanted, encoding="utf-8", newline="\n")
    return 0


if __name__ == "__main__":
    sys.exit(Main(sys.argv[1:]))
