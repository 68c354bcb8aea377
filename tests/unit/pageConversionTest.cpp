#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "conversion/pageConverter.h"

namespace quenvar {
namespace {

// Source files are UTF-8: "é" below is C3 A9, and its single byte E9 in Windows-1252 and
// ISO-8859-15 alike.
std::string toSingleBytes(std::string_view utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        if (static_cast<unsigned char>(utf8[i]) == 0xC3) {
            out += static_cast<char>(0xC0 | (static_cast<unsigned char>(utf8[++i]) & 0x3F));
        } else {
            out += utf8[i];
        }
    }
    return out;
}

// The page cut into pieces of `pieceSize` bytes, converted piece by piece, and joined again.
std::string convertInPieces(std::string_view page, Mode mode, TextEncoding encoding, Markup markup,
                            std::size_t pieceSize, CharacterChoice characters = {}) {
    PageConverter converter(mode, encoding, markup, characters);
    std::string converted, scratch;
    for (std::size_t at = 0; at < page.size(); at += pieceSize) {
        converted += converter.convert(page.substr(at, pieceSize), scratch);
    }
    return converted += converter.finish();
}

struct Page {
    const char* name;
    Markup markup;
    std::string page;
    Mode mode;
    std::string expected;
};

constexpr Markup html = Markup::html;
constexpr Markup xml = Markup::xml;

// Every page holds in each encoding: the one-byte forms are derived from the UTF-8 one.
const Page pages[] = {
    {"TextAroundAScript", html, "<p>é</p><script>var s = \"é\";</script><p>è</p>", toReferences,
     "<p>&eacute;</p><script>var s = \"é\";</script><p>&egrave;</p>"},
    {"ReferencesInAScriptStay", html, "<p>&eacute;</p><script>s = \"&eacute;\";</script>",
     toLetters, "<p>é</p><script>s = \"&eacute;\";</script>"},
    {"TheStartTagsAttributesConvert", html, "<script title=\"é\" src=x>é</script>", toReferences,
     "<script title=\"&eacute;\" src=x>é</script>"},
    {"EndTagInAnyCaseAndItsAttributes", html, "<script>é</SCRIPT class=\"à\">é", toReferences,
     "<script>é</SCRIPT class=\"&agrave;\">&eacute;"},
    {"EndTagFollowedBySpaceOrSlash", html, "<style>é</style\n>é<style>é</style/>é", toReferences,
     "<style>é</style\n>&eacute;<style>é</style/>&eacute;"},
    {"OnlyTheWholeNameEndsIt", html, "<script>é</scriptx>é</scrip>é</script>é", toReferences,
     "<script>é</scriptx>é</scrip>é</script>&eacute;"},
    {"OtherTagsInAScriptStartNothing", html, "<script>if (a<b) x = \"<style>é\";</script>é",
     toReferences, "<script>if (a<b) x = \"<style>é\";</script>&eacute;"},
    {"AScriptToTheEnd", html, "é<script>é</script", toReferences, "&eacute;<script>é</script"},
    {"NamesThatOnlyBeginLikeOne", html, "<scripts>é</scripts><styled>à", toReferences,
     "<scripts>&eacute;</scripts><styled>&agrave;"},
    {"InAComment", html, "<!-- <script> é -->é<script>é</script>", toReferences,
     "<!-- <script> &eacute; -->&eacute;<script>é</script>"},
    {"CommentsThatEndAtOnce", html, "<!--><script>é</script><!---><style>é</style>", toReferences,
     "<!--><script>é</script><!---><style>é</style>"},
    {"CommentEndings", html, "<!-- a--!><script>é</script><!-- -- --><style>é</style>",
     toReferences, "<!-- a--!><script>é</script><!-- -- --><style>é</style>"},
    {"InQuotedAttributeValues", html, "<a title=\"<script>\" alt='<style>'>é</a>", toReferences,
     "<a title=\"<script>\" alt='<style>'>&eacute;</a>"},
    {"AGreaterThanInAQuotedValue", html, "<p title=\"a>b\"><script>é</script>", toReferences,
     "<p title=\"a>b\"><script>é</script>"},
    {"AnUnquotedValueEndsAtTheTagsEnd", html, "<a title=<script>>é", toReferences,
     "<a title=<script>>&eacute;"},
    {"QuotesInANameAreNoValue", html, "<p a\"b>é", toReferences, "<p a\"b>&eacute;"},
    {"BogusCommentsEndAtTheirFirstGreaterThan", html, "<!x <script>é<?php <style> ?>è",
     toReferences, "<!x <script>&eacute;<?php <style> ?>&egrave;"},
    {"TitleAndTextareaHoldNoTags", html,
     "<title><script>é</title>é<textarea><!--</textarea><script>é</script>-->è", toReferences,
     "<title><script>&eacute;</title>&eacute;<textarea><!--</textarea><script>é</script>-->"
     "&egrave;"},
    {"EverythingAfterPlaintext", html, "é<PlainText>é</plaintext><p>é", toReferences,
     "&eacute;<PlainText>é</plaintext><p>é"},
    {"PlaintextBackToLetters", html, "&eacute;<plaintext>&eacute;", toLetters,
     "é<plaintext>&eacute;"},
    {"ASelfClosingScriptOpensOneInHtml", html, "<script src=a.js />é</script>é", toReferences,
     "<script src=a.js />é</script>&eacute;"},
    {"ASelfClosingScriptOpensNoneInXml", xml, "<script src=\"a.js\"/>é<style />è", toReferences,
     "<script src=\"a.js\"/>&eacute;<style />&egrave;"},
    {"CdataInXml", xml, "<p><![CDATA[é]] ]>é]]>é</p>", toReferences,
     "<p><![CDATA[é]] ]>é]]>&eacute;</p>"},
    {"CdataInXmlBackToLetters", xml, "<![CDATA[&eacute;]]]>&eacute;", toLetters,
     "<![CDATA[&eacute;]]]>é"},
    {"CdataIsABogusCommentInHtml", html, "<![CDATA[é]]>é", toReferences,
     "<![CDATA[&eacute;]]>&eacute;"},
    {"ScriptsInXml", xml, "<?xml version=\"1.0\"?><html><script>é</script>é</html>", toReferences,
     "<?xml version=\"1.0\"?><html><script>é</script>&eacute;</html>"},
    {"XmlProcessingInstructionsEndAtTheirEnd", xml, "<?pi a>b <script>?>é", toReferences,
     "<?pi a>b <script>?>&eacute;"},
    {"AnInternalSubsetHoldsNoTag", xml, "<!DOCTYPE x [<!ENTITY a \"<script>\">]>é", toReferences,
     "<!DOCTYPE x [<!ENTITY a \"<script>\">]>&eacute;"},
    {"AnXmlNameThatBeginsWithAnUnderscore", xml, "<_a title=\"<script>\">é", toReferences,
     "<_a title=\"<script>\">&eacute;"},
    {"ALessThanThatOpensNoTag", html, "a < b <3 é", toReferences, "a < b <3 &eacute;"},
    {"AScriptsDoubleEscapedText", html, "<script><!--<script>é</script>è--></script>ü",
     toReferences, "<script><!--<script>é</script>è--></script>&uuml;"},
    {"AnOldPageWritingAScript", html,
     "<script><!-- document.write(\"<SCRIPT src='a.js'></script>\"); alert(\"à\"); --></script>é",
     toReferences,
     "<script><!-- document.write(\"<SCRIPT src='a.js'></script>\"); alert(\"à\"); --></script>"
     "&eacute;"},
    {"AnEscapedScriptEndsAtItsEndTag", html, "<script><!-- é </script>é<script><!--é--></script>é",
     toReferences, "<script><!-- é </script>&eacute;<script><!--é--></script>&eacute;"},
    {"OnlyScriptBeginsADoubleEscape", html,
     "<script><!--<scripts>é</script>é<script><!--<script/é</script>è</script>ü", toReferences,
     "<script><!--<scripts>é</script>&eacute;<script><!--<script/é</script>è</script>&uuml;"},
    {"WhatEndsEachEscape", html,
     "<script><!--<script>--><script>é</script>è<script><!--<script>é</script x>è--->à</script>ö",
     toReferences,
     "<script><!--<script>--><script>é</script>&egrave;<script><!--<script>é</script x>è--->à"
     "</script>&ouml;"},
    {"NoEscapeWithoutTwoDashes", html,
     "<script><!-<script>é</script>è<script><!><script>é</script>ü", toReferences,
     "<script><!-<script>é</script>&egrave;<script><!><script>é</script>&uuml;"},
    {"NoEscapeInAStyle", html, "<style><!--<style>é</style>è--></style>", toReferences,
     "<style><!--<style>é</style>&egrave;--></style>"},
    {"CdataInMathMl", html, "<math><mi><![CDATA[é]]></mi></math><![CDATA[è]]>", toReferences,
     "<math><mi><![CDATA[é]]></mi></math><![CDATA[&egrave;]]>"},
    {"AStyleInSvgWithItsCdata", html,
     "<svg><style><![CDATA[a::after { content: \"é\" }]]>è</style></svg><style>à</style>",
     toReferences,
     "<svg><style><![CDATA[a::after { content: \"é\" }]]>&egrave;</style></svg><style>à</style>"},
    {"AScriptInSvgIsText", html, "<SVG><script>é</script></svg><script>è</script>", toReferences,
     "<SVG><script>&eacute;</script></svg><script>è</script>"},
    {"SvgWithinSvgEndsWithItsOwnEndTag", html,
     "<svg><g><svg></svg><style>é</style></g></Svg><style>è</style>", toReferences,
     "<svg><g><svg></svg><style>&eacute;</style></g></Svg><style>è</style>"},
    {"ASelfClosingSvgOpensNone", html, "<svg/><style>é</style><math /><script>è</script>",
     toReferences, "<svg/><style>é</style><math /><script>è</script>"},
    {"HtmlWithinSvgAndMathMl", html,
     "<svg><foreignObject><style>é</style><![CDATA[è]]></foreignObject><desc><script>à</script>"
     "</desc><title><style>ö</style></title></svg><math><mtext><style>ü</style></mtext>"
     "<annotation-xml><svg><style>ê</style></svg></annotation-xml><mi><mglyph><style>ô</style>"
     "</mglyph></mi></math>",
     toReferences,
     "<svg><foreignObject><style>é</style><![CDATA[è]]></foreignObject><desc><script>à</script>"
     "</desc><title><style>ö</style></title></svg><math><mtext><style>ü</style></mtext>"
     "<annotation-xml><svg><style>&ecirc;</style></svg></annotation-xml><mi><mglyph><style>"
     "&ocirc;</style></mglyph></mi></math>"},
    {"HtmlTagsThatLeaveForeignContent", html,
     "<svg><g><P><style>é</style><svg><br/><script>è</script><math></p><style>à</style>"
     "<svg><foreignObject><svg><div><style>ö</style></foreignObject><style>ü</style></div>"
     "</foreignObject><style>ê</style>",
     toReferences,
     "<svg><g><P><style>é</style><svg><br/><script>è</script><math></p><style>à</style>"
     "<svg><foreignObject><svg><div><style>ö</style></foreignObject><style>ü</style></div>"
     "</foreignObject><style>&ecirc;</style>"},
    {"NamesOfTagsAndAttributesStay", html,
     "<café où=\"à\" &eacute;=x>é</café><p où>è</p où><!DOCTYPE é>à", toReferences,
     "<café où=\"&agrave;\" &eacute;=x>&eacute;</café><p où>&egrave;</p où><!DOCTYPE é>&agrave;"},
    {"NamesBackToLetters", html, "<a &eacute;=\"&eacute;\" &agrave;>&eacute;</a &egrave;>",
     toLetters, "<a &eacute;=\"é\" &agrave;>é</a &egrave;>"},
    {"FontWithAttributesOfPresentation", html,
     "<svg><font><style>é</style></font><font Color=red><style>è</style><svg><font size><style>à",
     toReferences,
     "<svg><font><style>&eacute;</style></font><font Color=red><style>è</style><svg><font size>"
     "<style>à"},
    {"AnnotationXmlThatHoldsHtml", html,
     "<math><annotation-xml encoding='TEXT/html'><style>é</style></annotation-xml>"
     "<annotation-xml encoding=application/xhtml+xml><style>è</style></annotation-xml>"
     "<annotation-xml encoding=\"text/htmlx\" encoding=\"text/html\"><style>à</style>",
     toReferences,
     "<math><annotation-xml encoding='TEXT/html'><style>é</style></annotation-xml>"
     "<annotation-xml encoding=application/xhtml+xml><style>è</style></annotation-xml>"
     "<annotation-xml encoding=\"text/htmlx\" encoding=\"text/html\"><style>&agrave;</style>"},
    {"AnEndTagThatMayCloseSvgKeepsWhatEitherReadsAsRaw", html,
     "<div><svg></div><style>é</style><![CDATA[è]]><title><b>à</b></title></svg><style>ö",
     toReferences,
     "<div><svg></div><style>é</style><![CDATA[è]]><title><b>&agrave;</b></title></svg>"
     "<style>ö"},
    {"ATitleInASelectBeginsNothing", html,
     "<select><title><script>é</script></title>è</select><title><script>à</title><select>"
     "<textarea><script>ö</textarea>",
     toReferences,
     "<select><title><script>é</script></title>&egrave;</select><title><script>&agrave;</title>"
     "<select><textarea><script>&ouml;</textarea>"},
    {"SvgInASelectIsInDoubt", html,
     "<select><svg><script>é</script><![CDATA[è]]></svg></select><svg><script>à</script>",
     toReferences,
     "<select><svg><script>é</script><![CDATA[è]]></svg></select><svg><script>&agrave;</script>"},
    {"ATagInForeignContentAtOnce", html, "<svg><style>é</style><p>è<svg><path/><b>à", toReferences,
     "<svg><style>&eacute;</style><p>&egrave;<svg><path/><b>&agrave;"},
};

void PrintTo(const Page& p, std::ostream* out) { *out << p.name; }

class PageConversion : public ::testing::TestWithParam<Page> {};

TEST_P(PageConversion, Utf8) {
    const Page& p = GetParam();
    EXPECT_EQ(convertPageText(p.page, p.mode, TextEncoding::utf8, p.markup), p.expected);
}

TEST_P(PageConversion, Windows1252AndIso885915) {
    const Page& p = GetParam();
    for (const TextEncoding encoding : {TextEncoding::windows1252, TextEncoding::iso885915}) {
        EXPECT_EQ(convertPageText(toSingleBytes(p.page), p.mode, encoding, p.markup),
                  toSingleBytes(p.expected));
    }
}

// Every cut, down to one byte a piece, falls inside some tag, end tag or section of these pages.
TEST_P(PageConversion, InPiecesOfEverySizeAsWhole) {
    const Page& p = GetParam();
    for (const TextEncoding encoding : {TextEncoding::utf8, TextEncoding::windows1252}) {
        const std::string page = encoding == TextEncoding::utf8 ? p.page : toSingleBytes(p.page);
        const std::string whole = convertPageText(page, p.mode, encoding, p.markup);
        for (std::size_t size = 1; size <= page.size(); ++size) {
            EXPECT_EQ(convertInPieces(page, p.mode, encoding, p.markup, size), whole)
                << "pieces of " << size << " bytes";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Table, PageConversion, ::testing::ValuesIn(pages),
                         [](const auto& pageInfo) { return std::string(pageInfo.param.name); });

// Each element whose contents are raw text, its tags in any case, with attributes, both ways.
TEST(PageConversion, EveryRawTextElementKeepsItsContents) {
    for (const std::string element : {"script", "style", "xmp", "iframe", "noembed", "noframes"}) {
        std::string capitals, mixed;
        for (std::size_t i = 0; i < element.size(); ++i) {
            capitals += static_cast<char>(element[i] - 'a' + 'A');
            mixed += i % 2 == 0 ? capitals.back() : element[i];
        }
        for (const auto& [start, end] : {std::pair{element, capitals}, std::pair{capitals, mixed},
                                         std::pair{mixed, element}}) {
            SCOPED_TRACE("<" + start + "> ... </" + end + ">");
            const std::string toReferencesBefore =
                "è<" + start + " class=\"ê\">é &eacute;</" + end + ">à";
            const std::string toReferencesAfter =
                "&egrave;<" + start + " class=\"&ecirc;\">é &eacute;</" + end + ">&agrave;";
            EXPECT_EQ(convertPageText(toReferencesBefore, toReferences, TextEncoding::utf8, html),
                      toReferencesAfter);
            const std::string toLettersAfter =
                "è<" + start + " class=\"ê\">é &eacute;</" + end + ">à";
            EXPECT_EQ(convertPageText(toReferencesAfter, toLetters, TextEncoding::utf8, html),
                      toLettersAfter);
        }
    }
}

// Raw text keeps every character and reference, whichever characters are converted and however
// their references are written; the text around it is converted by the set.
TEST(PageConversion, RawTextIsKeptWithEverySet) {
    const std::string raw = "é ’ « &eacute; &rsquo; &#233; &#x2019;";
    const struct {
        CharacterChoice characters;
        Mode mode;
        std::string text, converted;
    } cases[] = {
        {{CharacterSet::fourteen, false}, toReferences, "é ’", "&eacute; ’"},
        {{CharacterSet::fourteen, true}, toReferences, "é ’", "&#233; ’"},
        {{CharacterSet::french, false}, toReferences, "é ’", "&eacute; &rsquo;"},
        {{CharacterSet::all, false}, toReferences, "é ’ ő", "&eacute; &rsquo; &#337;"},
        {{CharacterSet::all, true}, toReferences, "é ’", "&#233; &#8217;"},
        {{CharacterSet::fourteen, true}, toLetters, "&eacute; &#233;", "é é"},
        {{CharacterSet::french, false}, toLetters, "&rsquo; &#x2019;", "’ ’"},
        {{CharacterSet::all, false}, toLetters, "&rarr; &#337;", "→ ő"},
    };
    for (const auto& c : cases) {
        for (const Markup markup : {html, xml}) {
            const std::string page = c.text + "<script>" + raw + "</script>" + c.text + "<style>" +
                                     raw + "</style><plaintext>" + raw;
            const std::string expected = c.converted + "<script>" + raw + "</script>" +
                                         c.converted + "<style>" + raw + "</style><plaintext>" +
                                         raw;
            EXPECT_EQ(convertPageText(page, c.mode, TextEncoding::utf8, markup, c.characters),
                      expected)
                << page;
            for (std::size_t size = 1; size <= page.size(); size += 7) {
                EXPECT_EQ(
                    convertInPieces(page, c.mode, TextEncoding::utf8, markup, size, c.characters),
                    expected)
                    << page << " in pieces of " << size;
            }
        }
        const std::string cdata = c.text + "<![CDATA[" + raw + "]]>" + c.text;
        EXPECT_EQ(convertPageText(cdata, c.mode, TextEncoding::utf8, xml, c.characters),
                  c.converted + "<![CDATA[" + raw + "]]>" + c.converted);
    }
}

// A script far longer than a piece of the page keeps all its letters, whatever piece they are in.
TEST(PageConversion, RawTextAcrossThePiecesOfALongPage) {
    const std::string script(pagePieceSize + 5, 'x');
    const std::string page = "é<script>" + script + "é" + script + "</script>é" + script + "é";
    const std::string expected =
        "&eacute;<script>" + script + "é" + script + "</script>&eacute;" + script + "&eacute;";
    EXPECT_TRUE(convertPageText(page, toReferences, TextEncoding::utf8, html) == expected);
    EXPECT_TRUE(convertInPieces(page, toReferences, TextEncoding::utf8, html, pagePieceSize) ==
                expected);
}

TEST(PageConversion, ChangesOnlyWhereTheTextChanges) {
    const struct {
        std::string page;
        Mode mode;
        bool changes;
    } cases[] = {
        {"<script>é</script>", toReferences, false},
        {"<script>é</script>é", toReferences, true},
        {"<style>&eacute;</style>", toLetters, false},
        {"<p title=\"&eacute;\"><style>", toLetters, true},
        {"é<script>", toLetters, false},
        {"&eacute<script>;", toLetters, false},
        // Bytes that could change, but in raw text, before and after a change.
        {"<script>é</script><p class=\"ç\">ç<!-- é --><style>é", toReferences, true},
        {"<p>ç</p><script>é<!--<p>é--></script>ç</p>", toReferences, false},
        {"<xmp>&eacute;</xmp>&amp<title>&eacute;</title>", toLetters, true},
        {"<p>&amp; &eacutex</p><iframe>&eacute;</iframe>", toLetters, false},
    };
    for (const auto& c : cases) {
        for (std::size_t size = 1; size <= c.page.size(); ++size) {
            // Looked at alone, with its last piece as any other and as the last, and beside a
            // converter as Windows-1252 that shares the reading of its markup.
            for (const std::string_view how : {"alone", "the last as such", "beside another"}) {
                PageConverter converter(c.mode, TextEncoding::utf8, html);
                PageConverter other(c.mode, TextEncoding::windows1252, html);
                for (std::size_t at = 0; at < c.page.size(); at += size) {
                    const std::string_view piece = std::string_view(c.page).substr(at, size);
                    if (how == "beside another") {
                        PageConverter::changesOfBoth(other, converter, piece);
                    } else if (how == "the last as such" && at + size >= c.page.size()) {
                        converter.changesToTheEnd(piece);
                    } else {
                        converter.changes(piece);
                    }
                }
                EXPECT_EQ(converter.changed(), c.changes)
                    << c.page << " in pieces of " << size << ", " << how;
            }
        }
    }
}

// Whether the DOCTYPE of an XML page's prolog gives references the HTML names.
TEST(XmlDoctype, GivesTheHtmlNamesByItsPublicIdentifier) {
    struct Prolog {
        const char* name;
        std::string page;
        bool givesNames;
    };
    // The public identifiers that browsers give a built-in DTD of the HTML names.
    const std::string_view known[] = {
        "-//W3C//DTD XHTML 1.0 Transitional//EN",
        "-//W3C//DTD XHTML 1.1//EN",
        "-//W3C//DTD XHTML 1.0 Strict//EN",
        "-//W3C//DTD XHTML 1.0 Frameset//EN",
        "-//W3C//DTD XHTML Basic 1.0//EN",
        "-//W3C//DTD XHTML 1.1 plus MathML 2.0//EN",
        "-//W3C//DTD XHTML 1.1 plus MathML 2.0 plus SVG 1.1//EN",
        "-//W3C//DTD MathML 2.0//EN",
        "-//WAPFORUM//DTD XHTML Mobile 1.0//EN",
    };
    std::vector<Prolog> prologs;
    for (const std::string_view identifier : known) {
        prologs.push_back({"a known identifier",
                           "<?xml version=\"1.0\"?>\n<!DOCTYPE html PUBLIC \"" +
                               std::string(identifier) + "\" \"http://www.w3.org/x.dtd\">\n<html>",
                           true});
    }
    const std::string strict = "-//W3C//DTD XHTML 1.0 Strict//EN";
    prologs.insert(
        prologs.end(),
        {
            {"none", "<?xml version=\"1.0\"?><html><p>x</p></html>", false},
            {"no identifier", "<!DOCTYPE html><html>", false},
            {"a system identifier alone", "<!DOCTYPE html SYSTEM \"xhtml1-strict.dtd\"><html>",
             false},
            {"HTML 4.01's", "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\"><html>", false},
            {"one that browsers map to no DTD",
             "<!DOCTYPE html PUBLIC \"-//W3C//ENTITIES HTML MathML Set//EN//XML\"><html>", false},
            {"XHTML Basic 1.1's, which browsers map to no DTD",
             "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML Basic 1.1//EN\"><html>", false},
            {"in other capitals", "<!DOCTYPE html PUBLIC \"-//w3c//dtd xhtml 1.0 strict//en\">",
             false},
            {"single quotes", "<!DOCTYPE html PUBLIC '" + strict + "'>", true},
            {"spaces within, as XML compares them",
             "<!DOCTYPE  html\n PUBLIC\t\" -//W3C//DTD  XHTML\n1.0 Strict//EN \"><html>", true},
            {"after comments and processing instructions",
             "<?xml version=\"1.0\"?><!-- <html> --><?pi x?>\n<!DOCTYPE html PUBLIC \"" + strict +
                 "\"><html>",
             true},
            {"with an internal subset",
             "<!DOCTYPE html PUBLIC \"" + strict + "\" \"x.dtd\" [<!ENTITY a \"]>\">]><html>",
             true},
            {"only in a comment", "<!-- <!DOCTYPE html PUBLIC \"" + strict + "\"> --><html>",
             false},
            {"after the first element", "<html><!DOCTYPE html PUBLIC \"" + strict + "\">", false},
            {"the second one", "<!DOCTYPE html><!DOCTYPE html PUBLIC \"" + strict + "\"><html>",
             false},
        });
    for (const Prolog& prolog : prologs) {
        for (std::size_t size = 1; size <= prolog.page.size(); ++size) {
            PageConverter converter(toReferences, TextEncoding::utf8, xml);
            for (std::size_t at = 0; at < prolog.page.size(); at += size) {
                converter.changes(std::string_view(prolog.page).substr(at, size));
            }
            EXPECT_EQ(converter.doctypeGivesHtmlNames(), prolog.givesNames)
                << prolog.name << ": " << prolog.page << " in pieces of " << size;
        }
    }
}

}  // namespace
}  // namespace quenvar
