"""Checks that quenvar-convert changes no page as a browser reads it, with a parser that nobody here
wrote as the referee: each page is parsed by html5lib (the HTML standard's parsing algorithm)
before and after --to-references, after --to-letters brings the letters back, and after
--to-letters on the page as it was; the trees are compared with comments aside, whose text the
command converts on purpose. Every choice of characters is tried.

Usage: htmlTrees.py QUENVAR_CONVERT [SECONDS [SEED]]. The pages: the French pages of Debian's
documentation packages, pages made of fragments of every kind of markup, and then, for SECONDS
(30 unless given), pages that a generator seeded with SEED (1 unless given) makes from the words
of markup; a failure names the seed and the page, so that it can be made again.
"""

import hashlib
import multiprocessing
import os
import random
import subprocess
import sys
import tempfile
import time
import xml.etree.ElementTree as ElementTree

import html5lib

DOCUMENTATION = {
    # The package, and how its French pages are told from the others.
    "debian-reference-fr": lambda path: path.endswith(".fr.html"),
    "debian-handbook": lambda path: "/fr-FR/" in path and path.endswith(".html"),
    "maint-guide-fr": lambda path: path.endswith(".fr.html"),
    "developers-reference-fr": lambda path: "/fr/" in path and path.endswith(".html"),
}

# Each choice of characters the command offers, as its options.
CHOICES = [
    [],
    ["--numeric"],
    ["--characters", "french"],
    ["--characters", "all"],
    ["--characters", "all", "--numeric"],
]

# Text in which every choice has something to convert, letters and references both.
TEXT = "Été où « ü » &eacute;&amp;&nbsp;œ€"

# Markup of every kind, around text ({}), each at the start of a page and followed by a probe
# that shows where reading is once it is over; and after that probe. html5lib 1.1 predates one
# rule of the standard that browsers follow: </p> and </br> close SVG and MathML up to where HTML
# is read again. No page here holds them within SVG or MathML; the unit tests show that rule.
FRAGMENTS = [
    "<p title=\"{}\" alt='{}' lang={}>{}</p>",
    "<p a=\"<script>{}\" b='<style>'>{}",
    "<a title=<script>>{}",
    "<p a\"b>{}",
    "<!-- <script> {} -->{}",
    "<!-->{}<!--->{}",
    "<!-- a--!>{}<!-- -- -->{}",
    "<!x <script>{}>{}",
    "<?php <style> ?>{}",
    "</ x>{}</>{}",
    "<![CDATA[{}]]>{}",
    "<!DOCTYPE html>{}",
    "<title><b>{}</b></title>{}",
    "<textarea><script>{}</textarea>{}",
    "<select><option>{}<style>{}</style></select>{}",
    "<template><script>{}</script>{}</template>{}",
    "<table><tr><td>{}<script>{}</script></td></tr>{}</table>{}",
    "<table><svg><style>{}</style></svg></table>{}",
    "<noscript><style>{}</style>{}</noscript>{}",
    "<svg><style><![CDATA[{}]]>{}</style></svg>{}",
    "<svg><script>{}</script></svg><script>{}</script>",
    "<svg/><style>{}</style>",
    "<math><mi><![CDATA[{}]]></mi></math><![CDATA[{}]]>",
    "<math><mi><style>{}</style><mglyph><style>{}</style></mglyph></mi></math>",
    "<math><annotation-xml><svg><style>{}</style></svg></annotation-xml></math>",
    "<math><annotation-xml encoding=\"text/html\"><style>{}</style></annotation-xml></math>",
    "<svg><foreignObject><style>{}</style><![CDATA[{}]]></foreignObject><style>{}</style></svg>",
    "<svg><foreignObject><div></foreignObject><style>{}</style></div></foreignObject><style>{}",
    "<svg><desc><script>{}</script></desc><title><style>{}</style></title></svg>",
    "<svg><g><p><style>{}</style>",
    "<svg><font color=red><style>{}</style></font></svg>",
    "<svg><font><style>{}</style></font></svg>",
    "<div><svg></div><style>{}</style>",
    "<svg><g><svg></svg><style>{}</style></g></svg><style>{}</style>",
    "<SVG><Style>{}</sTyle></svG><STYLE>{}",
]
for element in ["script", "style", "xmp", "iframe", "noembed", "noframes"]:
    for end in [f"</{element}>", f"</{element.upper()}>", f"</{element} >", f"</{element}/>",
                f"</{element}\n class=\"{{}}\">", f"</{element}x>{{}}</{element}>"]:
        FRAGMENTS.append(f"<{element}>{{}}<p>{{}}{end}{{}}")
FRAGMENTS += [
    "<script><!--<script>{}</script>{}--></script>{}",
    "<script><!-- document.write(\"<script src='a.js'></script>\"); alert(\"{}\"); --></script>{}",
    "<script><!-- {} </script>{}<script><!--{}--></script>{}",
    "<script><!--<scripts>{}</script>{}<script><!--<script/{}</script>{}</script>{}",
    "<script><!--<script>-->{}</script>{}<script><!--<script>{}</script x>{}--->{}</script>{}",
    "<script><!-<script>{}</script>{}<script><!><script>{}</script>{}",
    "<script><!--><script>{}</script>{}<script><!--->{}</script>{}",
    "<script>a<!--b--!>{}</script>{}<script><!--<SCRIPT>{}</SCRIPT>{}-->{}</script>{}",
    "<plaintext>{}</plaintext><p>{}",
]
PROBE = "{}<style>{}</style><![CDATA[{}]]><script>{}</script><title>{}</title>{}"

# The words of markup the generator makes pages from, beside text.
WORDS = (
    "<script> </script> <script  </script/ <SCRIPT/ <!-- --> --!> <!--> <!---> <!-x <style> "
    "</style > <xmp> </xmp> <iframe> </iframe> <noembed> <noframes> <noscript> </noscript> "
    "<title> </title> <textarea> </textarea> <plaintext> <svg> </svg> <svg/> <math> </math> "
    "<mi> </mi> <mtext> <mglyph> <foreignObject> </foreignObject> <desc> </desc> <g> </g> "
    "<annotation-xml> </annotation-xml> <p> <div> </div> <br> <b> </b> <span> "
    "<font> <table> <tr> <td> </table> <template> </template> <select> </select> <![CDATA[ ]]> "
    "<! <? > < </ / = \" ' <a b=\" <a b=' <a b= <!DOCTYPE html>"
).split(" ")
TEXTS = ["é", "è", "à", "ü", "«", "œ", "€", "É", "&eacute;", "&amp;", "&nbsp;", "x", " ", "-", "]"]


def fill(fragment):
    return fragment.replace("{}", TEXT)


def fragment_pages():
    probe = fill(PROBE)
    pages = []
    for fragment in FRAGMENTS:
        pages += [fill(fragment) + probe, probe + fill(fragment)]
    return pages


def documentation_pages():
    pages = []
    for package, is_french in DOCUMENTATION.items():
        listed = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True)
        if listed.returncode != 0:
            sys.exit(f"{package} is not installed: the test needs it")
        paths = sorted(path for path in listed.stdout.splitlines() if is_french(path))
        if not paths:
            sys.exit(f"{package} holds no French pages")
        for path in paths:
            with open(path, encoding="utf-8") as page:
                pages.append(page.read())
    return pages


def generated_pages(generator, count):
    return ["".join(generator.choice(WORDS if generator.random() < 0.6 else TEXTS)
                    for _ in range(generator.randint(1, 40))) for _ in range(count)]


# The whole document, with its DOCTYPE.
TREE_BUILDER = html5lib.getTreeBuilder("etree", fullTree=True)


def tree(page):
    """The page as html5lib builds it: its DOCTYPE, elements, attributes and text in order,
    comments left out."""
    events = []

    def text(data):
        if not data:
            return
        if events and events[-1][0] == "text":
            events[-1] = ("text", events[-1][1] + data)
        else:
            events.append(("text", data))

    def walk(element):
        if element.tag is ElementTree.Comment:
            text(element.tail)
            return
        events.append(("start", element.tag, sorted(element.attrib.items())))
        text(element.text)
        for child in element:
            walk(child)
        events.append(("end", element.tag))
        text(element.tail)

    parser = html5lib.HTMLParser(tree=TREE_BUILDER)
    for node in parser.parse(page):
        walk(node)
    return events


def first_difference(before, after):
    for index, (one, other) in enumerate(zip(before, after)):
        if one != other:
            return f"{one!r} became {other!r}"
    return f"{len(before)} parts became {len(after)}"


def convert(program, folder, names, direction, choice):
    """Converts the pages of `names` in `folder` in place; their new contents."""
    run = subprocess.run([program, direction, *choice, "--jobs", "2", "--", *names], cwd=folder,
                         capture_output=True, text=True)
    # 0: all converted; pages with nothing to convert are left as they are.
    if run.returncode != 0:
        sys.exit(f"quenvar-convert {direction} {' '.join(choice)} failed:\n{run.stderr}")
    contents = []
    for name in names:
        with open(os.path.join(folder, name), encoding="utf-8") as page:
            contents.append(page.read())
    return contents


def write_pages(folder, pages):
    names = [f"page{index}.html" for index in range(len(pages))]
    for name, page in zip(names, pages):
        with open(os.path.join(folder, name), "w", encoding="utf-8", newline="") as file:
            file.write(page)
    return names


def tree_digest(page):
    return hashlib.sha256(repr(tree(page)).encode()).digest()


def difference(what, before, after):
    return f"{what}: {first_difference(tree(before), tree(after))}\n--- before:\n" \
           f"{before[:2000]}\n--- after:\n{after[:2000]}"


def check(program, pages, origin, pool):
    """Converts the pages every way and compares each conversion's trees; the failures."""
    jobs = []
    with tempfile.TemporaryDirectory() as folder:
        for choice in CHOICES:
            names = write_pages(folder, pages)
            letters = convert(program, folder, names, "--to-letters", choice)
            names = write_pages(folder, pages)
            references = convert(program, folder, names, "--to-references", choice)
            back = convert(program, folder, names, "--to-letters", choice)
            for index, page in enumerate(pages):
                what = f"{origin(index)}, {' '.join(choice) or 'fourteen letters'}"
                jobs += [(f"{what}, --to-letters", page, letters[index]),
                         (f"{what}, --to-references", page, references[index]),
                         (f"{what}, --to-references then --to-letters", references[index],
                          back[index])]
    # Each page that differs from the one it came from is parsed once, whatever it came from.
    jobs = [job for job in jobs if job[1] != job[2]]
    distinct = list({page for _, before, after in jobs for page in (before, after)})
    digests = dict(zip(distinct, pool.map(tree_digest, distinct, chunksize=4)))
    return [difference(*job) for job in jobs if digests[job[1]] != digests[job[2]]]


def main():
    program = os.path.abspath(sys.argv[1])
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 30
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    failures = []
    with multiprocessing.Pool(2) as pool:
        documentation = documentation_pages()
        failures += check(program, documentation, lambda i: f"French documentation page {i}", pool)
        print(f"{len(documentation)} French pages of Debian's documentation")
        fragments = fragment_pages()
        failures += check(program, fragments, lambda i: f"fragment page {i}", pool)
        print(f"{len(fragments)} pages made of fragments")
        generator = random.Random(seed)
        deadline = time.monotonic() + seconds
        batch, made = 0, 0
        while time.monotonic() < deadline and not failures:
            pages = generated_pages(generator, 200)
            failures += check(program, pages,
                              lambda i, b=batch: f"seed {seed}, generated page {b * 200 + i}",
                              pool)
            batch, made = batch + 1, made + len(pages)
        print(f"{made} generated pages, from seed {seed}")
    for failure in failures[:10]:
        print(f"FAILED: {failure}\n", file=sys.stderr)
    if failures:
        sys.exit(f"{len(failures)} conversions change a page as html5lib reads it")
    print("every page reads the same after each conversion")


if __name__ == "__main__":
    main()
