/*
 * Generates deterministic French prose for the benchmarks, either as a full HTML page or as plain
 * paragraphs, in UTF-8, Windows-1252 or ASCII. A seeded generator picks subjects, verbs,
 * complements and links from one of two vocabularies and builds sentences and paragraphs in UTF-8.
 * Each block is then re-encoded into the wanted form and appended, until the output reaches the
 * requested size. The form never draws random numbers, so one seed yields the same prose in every
 * form; only the html flag changes the draws, through emphasis.
 */
#include "bench/frenchText.h"

#include <array>
#include <span>
#include <stdexcept>
#include <string_view>

namespace quenvar::bench {
namespace {

// xorshift64*: fixed, portable and fast, so every run and every machine sees the same text.
class Random {
  public:
    // Forcing the low bit keeps the state nonzero, since a xorshift state of zero stays zero
    // forever; seeds 2 and 3 therefore both start from state 3.
    explicit Random(std::uint64_t seed) : state_(seed | 1) {}

    // The remainder of the next draw, so the result is in 0..count-1; count must not be zero,
    // which every caller meets by passing a nonempty span size or a positive literal.
    std::size_t below(std::size_t count) { return static_cast<std::size_t>(next() % count); }
    // True with chance about one in count, for example oneIn(3) when below(3) returns 0.
    bool oneIn(std::size_t count) { return below(count) == 0; }

  private:
    std::uint64_t next() {
        state_ ^= state_ >> 12;
        state_ ^= state_ << 25;
        state_ ^= state_ >> 27;
        return state_ * 2685821657736338717ULL;
    }

    std::uint64_t state_;
};

// A sentence is a subject, a verb and a complement, sometimes followed by a linked clause.
struct Vocabulary {
    // Each span views one of the constexpr arrays below and must be nonempty, because pick divides
    // by its size.
    std::span<const std::string_view> subjects;
    std::span<const std::string_view> verbs;
    std::span<const std::string_view> complements;
    std::span<const std::string_view> links;
};

constexpr std::array<std::string_view, 40> ordinarySubjects = {
    "le garçon",     "la forêt",        "l’élève",         "notre mère",
    "cette société", "le château",      "la fenêtre",      "un étudiant",
    "le général",    "la rivière",      "mon frère",       "la sœur aînée",
    "l’hôtel",       "ce problème",     "le système",      "la vérité",
    "le théâtre",    "un enfant",       "la ville",        "le monde",
    "la femme",      "le pays",         "notre école",     "le jardin",
    "la route",      "le vieux port",   "le maire",        "la boulangère",
    "un voyageur",   "le facteur",      "la petite fille", "le chien du voisin",
    "la maison",     "le professeur",   "la famille",      "le conseil municipal",
    "un marchand",   "la bibliothèque", "le curé",         "la voisine",
};

constexpr std::array<std::string_view, 32> ordinaryVerbs = {
    "regarde", "préfère",  "a été",   "est",      "répète",   "appelle", "achète",   "connaît",
    "suit",    "écrit",    "sera",    "était",    "devient",  "reste",   "attend",   "garde",
    "ouvre",   "découvre", "rêve de", "parle de", "espère",   "mène",    "crée",     "révèle",
    "cache",   "aime",     "cherche", "raconte",  "traverse", "quitte",  "retrouve", "voit",
};

constexpr std::array<std::string_view, 48> ordinaryComplements = {
    "la lumière du matin",
    "un goût sûr",
    "à côté de la fenêtre",
    "après la pluie",
    "dans la forêt",
    "sur la côte",
    "près du château",
    "le long de la rivière",
    "avec une naïveté touchante",
    "en août",
    "pour la première fois",
    "depuis le siècle dernier",
    "sans problème",
    "très tôt",
    "bientôt",
    "à la fin du repas",
    "au cœur de la ville",
    "une leçon de français",
    "le capharnaüm du grenier",
    "un maelström d’idées",
    "une voix aiguë",
    "un canoë",
    "une île lointaine",
    "là-bas",
    "déjà",
    "même le dimanche",
    "un hôtel tranquille",
    "la vieille maison",
    "la grande route",
    "le jardin public",
    "un livre ancien",
    "chaque jour",
    "toute la nuit",
    "un peu plus loin",
    "le marché du samedi",
    "les enfants du quartier",
    "une lettre de son ami",
    "le train de huit heures",
    "la place de la mairie",
    "un vieux chapeau",
    "le chemin du retour",
    "sous la pluie",
    "avec patience",
    "les nouvelles du jour",
    "un morceau de pain",
    "le bruit de la mer",
    "la fin de la saison",
    "son carnet de notes",
};

constexpr std::array<std::string_view, 10> ordinaryLinks = {
    "et", "mais", "puis", "car", "alors que", "tandis que", "parce que", "lorsque", "où", "donc",
};

constexpr std::array<std::string_view, 24> denseSubjects = {
    "l’élève préférée",   "le théâtre célèbre", "la forêt dorée",     "la rivière gelée",
    "le frère aîné",      "la mère étonnée",    "l’évêque âgé",       "la fenêtre fêlée",
    "le château délabré", "la côte escarpée",   "l’hôtel réputé",     "la fête d’été",
    "le maïs séché",      "la bête blessée",    "la pièce éclairée",  "le goûter préparé",
    "l’île éloignée",     "le maître déçu",     "la crème brûlée",    "le pâtissier réservé",
    "la flûte aiguë",     "le poète exilé",     "la châtelaine émue", "le vélo rouillé",
};

constexpr std::array<std::string_view, 20> denseVerbs = {
    "a été",    "préférait", "répète",  "révèle",  "achète",  "mène",   "célèbre",
    "gère",     "crée",      "pénètre", "espère",  "protège", "règle",  "élève",
    "révérait", "sèche",     "prépare", "réitère", "dépêche", "évoque",
};

constexpr std::array<std::string_view, 24> denseComplements = {
    "à côté de la fenêtre",
    "déjà à l’hôtel",
    "près de la forêt",
    "là où l’été brûle",
    "où l’élève rêvait",
    "très tôt, dès l’aube",
    "après la fête",
    "à la fête de Noël",
    "à l’île",
    "jusqu’à la rivière",
    "avec une flûte aiguë",
    "au théâtre",
    "même à la côte",
    "le goût sûr de la crème",
    "le pâté de mère",
    "où même le maître hésite",
    "dès l’été",
    "à côté du maïs",
    "la bûche de Noël",
    "à la fenêtre entrouverte",
    "là-bas, près du château",
    "un rêve éphémère",
    "la tête près de l’âtre",
    "le mystère du général",
};

constexpr std::array<std::string_view, 8> denseLinks = {
    "et là", "où", "puis, déjà", "tandis qu’à côté", "après quoi", "dès que", "même si", "mais là",
};

constexpr Vocabulary ordinary{ordinarySubjects, ordinaryVerbs, ordinaryComplements, ordinaryLinks};
constexpr Vocabulary dense{denseSubjects, denseVerbs, denseComplements, denseLinks};

// Any value other than dense selects the ordinary vocabulary.
const Vocabulary& vocabularyOf(Prose prose) { return prose == Prose::dense ? dense : ordinary; }

// Uniform choice by index, consuming exactly one draw from the generator.
std::string_view pick(std::span<const std::string_view> words, Random& random) {
    return words[random.below(words.size())];
}

// Upper-cases the first letter, ASCII or Latin-1 (C3 A0..BF becomes C3 80..9F).
void capitalize(std::string& sentence, std::size_t at) {
    char& first = sentence[at];
    if (first >= 'a' && first <= 'z') {
        first = static_cast<char>(first - 'a' + 'A');
        return;
    }
    // A two-byte sequence starting with C3 is upper-cased by lowering its second byte by 0x20, so
    // é (C3 A9) becomes É (C3 89); any other lead byte is left unchanged.
    if (static_cast<unsigned char>(first) == 0xC3 && at + 1 < sentence.size()) {
        auto second = static_cast<unsigned char>(sentence[at + 1]);
        if (second >= 0xA0) sentence[at + 1] = static_cast<char>(second - 0x20);
    }
}

void appendSentence(std::string& out, const Vocabulary& words, Random& random, bool html) {
    // Recorded before any words are appended so that capitalize reaches the sentence's first byte
    // even when the clause is repeated.
    const std::size_t start = out.size();
    const auto clause = [&] {
        out += pick(words.subjects, random);
        out += ' ';
        out += pick(words.verbs, random);
        out += ' ';
        // With html false the && skips oneIn, so plain text consumes one fewer draw per clause and
        // its sequence diverges from a page built from the same seed.
        const bool emphasized = html && random.oneIn(12);
        if (emphasized) out += "<em>";
        out += pick(words.complements, random);
        if (emphasized) out += "</em>";
    };
    clause();
    // About one sentence in three gets a second clause after a comma and a link word.
    if (random.oneIn(3)) {
        out += ", ";
        out += pick(words.links, random);
        out += ' ';
        clause();
    }
    capitalize(out, start);
    // French typography puts a non-breaking space before ? and !.
    const std::string_view space = html ? "&nbsp;" : " ";
    // Values 0 and 1 end the sentence with ? and !, each one time in twelve; the other ten end it
    // with a period.
    switch (random.below(12)) {
        case 0:
            out += space;
            out += '?';
            break;
        case 1:
            out += space;
            out += '!';
            break;
        default:
            out += '.';
    }
}

void appendParagraphText(std::string& out, const Vocabulary& words, Random& random, bool html) {
    // Three to six sentences, since below(4) returns 0..3, joined by single spaces.
    const std::size_t sentences = 3 + random.below(4);
    for (std::size_t i = 0; i < sentences; ++i) {
        if (i > 0) out += ' ';
        appendSentence(out, words, random, html);
    }
}

// Decodes the generator's own UTF-8, which is well formed and never above three bytes.
char32_t nextCodePoint(std::string_view text, std::size_t& at) {
    const auto lead = static_cast<unsigned char>(text[at]);
    const auto trail = [&](std::size_t i) {
        return static_cast<char32_t>(static_cast<unsigned char>(text[at + i]) & 0x3F);
    };
    // A lead byte below 0xE0 is taken as a two-byte sequence and anything higher as three; at is
    // moved past the sequence with no bounds check, so the input must be complete.
    if (lead < 0x80) {
        at += 1;
        return lead;
    }
    if (lead < 0xE0) {
        const char32_t point = (static_cast<char32_t>(lead & 0x1F) << 6) | trail(1);
        at += 2;
        return point;
    }
    // Example: ’ is E2 80 99, giving (0x2 << 12) | (0x00 << 6) | 0x19 = U+2019.
    const char32_t point = (static_cast<char32_t>(lead & 0x0F) << 12) | (trail(1) << 6) | trail(2);
    at += 3;
    return point;
}

// Each Latin-1 letter from U+00C0 without its accent.
constexpr std::string_view latinBases =
    "AAAAAAACEEEEIIIIDNOOOOOxOUUUUYTsaaaaaaaceeeeiiiidnooooo/ouuuuyty";
// One entry per code point U+00C0..U+00FF, so that point - 0xC0 is always a valid index.
static_assert(latinBases.size() == 0x40);

void appendWindows1252(std::string& out, char32_t point) {
    // These ranges use the same single byte in Windows-1252 as the code point, so they are copied
    // unchanged.
    if (point < 0x80 || (point >= 0xA0 && point <= 0xFF)) {
        out += static_cast<char>(point);
        return;
    }
    switch (point) {
        case U'\u0152':  // Œ
            out += '\x8C';
            return;
        case U'\u0153':  // œ
            out += '\x9C';
            return;
        case U'\u2019':  // ’
            out += '\x92';
            return;
        default:
            // Any other character stops generation with an exception instead of being written.
            throw std::logic_error("the generator used a character without a Windows-1252 byte");
    }
}

void appendAscii(std::string& out, char32_t point) {
    if (point < 0x80) {
        out += static_cast<char>(point);
    } else if (point >= 0xC0 && point <= 0xFF) {
        // Example: é is U+00E9, index 0x29, which holds 'e'.
        out += latinBases[point - 0xC0];
    } else if (point == U'\u0152') {
        // Œ and œ take two bytes here, so the ASCII form of a block can differ in length from the
        // Windows-1252 form.
        out += "OE";
    } else if (point == U'\u0153') {
        out += "oe";
    } else if (point == U'\u2019') {
        out += '\'';
    } else {
        throw std::logic_error("the generator used a character without an ASCII spelling");
    }
}

// Appends generated UTF-8 in the wanted form.
void appendIn(std::string& out, std::string_view utf8, Form form) {
    if (form == Form::utf8) {
        out += utf8;
        return;
    }
    // Other forms are decoded one code point at a time and re-encoded, which is why the
    // generator's text must stay well formed.
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t point = nextCodePoint(utf8, at);
        if (form == Form::windows1252) {
            appendWindows1252(out, point);
        } else {
            appendAscii(out, point);
        }
    }
}

// Windows-1252 is the only form declared as such; UTF-8 and ASCII pages both declare utf-8.
std::string_view charsetOf(Form form) {
    return form == Form::windows1252 ? "windows-1252" : "utf-8";
}

}  // namespace

std::string frenchPage(std::size_t size, Form form, Prose prose, std::uint64_t seed) {
    Random random(seed);
    const Vocabulary& words = vocabularyOf(prose);
    // The head passes through appendIn like every block, so its accented title matches the
    // declared charset.
    std::string head = "<!DOCTYPE html>\n<html lang=\"fr\">\n<head>\n<meta charset=\"";
    head += charsetOf(form);
    head +=
        "\">\n<title>Chroniques du village</title>\n"
        "<link rel=\"stylesheet\" href=\"style.css\">\n</head>\n<body>\n"
        "<nav><a href=\"index.html\">Accueil</a> | <a href=\"archives.html\">Archives</a> | "
        "<a href=\"contact.html\">Contact</a></nav>\n<main>\n<h1>Une journée à la fête du "
        "village</h1>\n";
    const std::string_view foot =
        "</main>\n<footer><p>Tous droits réservés. Dernière mise à jour&nbsp;: "
        "été 2024.</p></footer>\n</body>\n</html>\n";

    std::string out;
    // The extra room absorbs the final block, which may carry the output past size.
    out.reserve(size + 4096);
    appendIn(out, head, form);
    std::string block;
    std::size_t links = 0;
    // Stops as soon as the output plus the footer reaches size, so the page is at least size bytes
    // and overshoots by less than one block; when size is smaller than the head and footer, the
    // page is just those two.
    while (out.size() + foot.size() < size) {
        block.clear();
        if (random.oneIn(8)) {
            block += "<h2>";
            appendSentence(block, words, random, true);
            block += "</h2>\n";
        }
        block += "<p>";
        appendParagraphText(block, words, random, true);
        // About one paragraph in five ends with a link; the counter numbers them 1, 2, 3 and so on
        // within one page.
        if (random.oneIn(5)) {
            block += " <a href=\"page-" + std::to_string(++links) + ".html\">Lire la suite</a>";
        }
        block += "</p>\n";
        // Appending in the target form makes out.size() count bytes as they will be written, so
        // the size check in the loop uses the final form.
        appendIn(out, block, form);
    }
    appendIn(out, foot, form);
    return out;
}

std::string frenchText(std::size_t size, Form form, Prose prose, std::uint64_t seed) {
    Random random(seed);
    const Vocabulary& words = vocabularyOf(prose);
    std::string out;
    out.reserve(size + 4096);
    std::string block;
    // Plain paragraphs separated by a blank line, with no markup and a plain space before ? and !;
    // generation stops once the size is reached, overshooting by less than one paragraph.
    while (out.size() < size) {
        block.clear();
        appendParagraphText(block, words, random, false);
        block += "\n\n";
        appendIn(out, block, form);
    }
    return out;
}

}  // namespace quenvar::bench
