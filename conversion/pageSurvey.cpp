#include "conversion/pageSurvey.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "conversion/characterMatching.h"

namespace quenvar {
namespace {

// How much of a piece the two conversions of a NamesWatch take at a time, so that what they hold
// (three conversions of it at most) stays small, whatever the piece's size and the references'.
constexpr std::size_t watchedAtOnce = std::size_t{16} << 10;

// Whether converting a page writes a named reference, seen as the page is read: whether its
// conversion by name differs from the one by number. Only a set that converts characters without
// a name needs to be watched; with any other, a page that changes is given names.
class NamesWatch {
  public:
    NamesWatch(Mode mode, CharacterChoice characters, TextEncoding encoding, Markup markup)
        : byName_(mode, encoding, markup, characters),
          byNumber_(mode, encoding, markup, {characters.set, true}) {}

    void see(std::string_view piece) {
        for (std::string_view rest = piece; !rest.empty() && !writesNames_;) {
            const std::string_view slice = rest.substr(0, watchedAtOnce);
            namesAhead_ += byName_.convert(slice, scratch_);
            numbersAhead_ += byNumber_.convert(slice, scratch_);
            compare();
            rest.remove_prefix(slice.size());
        }
    }
    // Once the page has ended.
    bool writesNames() {
        if (writesNames_) return true;
        namesAhead_ += byName_.finish();
        numbersAhead_ += byNumber_.finish();
        compare();
        return writesNames_ || namesAhead_ != numbersAhead_;
    }

  private:
    // Only what both conversions have written so far is compared, and then forgotten.
    void compare() {
        const std::size_t both = std::min(namesAhead_.size(), numbersAhead_.size());
        if (namesAhead_.compare(0, both, numbersAhead_, 0, both) != 0) writesNames_ = true;
        namesAhead_.erase(0, both);
        numbersAhead_.erase(0, both);
    }

    PageConverter byName_;
    PageConverter byNumber_;
    std::string scratch_, namesAhead_, numbersAhead_;
    bool writesNames_ = false;
};

}  // namespace

// Whether the page changes, as each encoding that it may have, and, for a page that may be
// refused for them, which references it is given.
class PageSurvey::Changes {
  public:
    Changes(Mode mode, CharacterChoice characters, TextEncoding singleByte, Markup markup,
            bool mayNeedNamesFromDoctype)
        : followBoth_(mode == toReferences ||
                      !characters::referencesChangeAlikeInEveryEncoding(characters.set)),
          mayNeedNamesFromDoctype_(mayNeedNamesFromDoctype),
          asSingleByte_(mode, singleByte, markup, characters),
          asUtf8_(mode, TextEncoding::utf8, markup, characters) {
        if (mayNeedNamesFromDoctype && characters::convertsCharactersWithoutRow(characters.set)) {
            namesAsSingleByte_.emplace(mode, characters, singleByte, markup);
            namesAsUtf8_.emplace(mode, characters, TextEncoding::utf8, markup);
        }
    }

    void see(std::string_view piece) {
        if (followBoth_) {
            PageConverter::changesOfBoth(asUtf8_, asSingleByte_, piece);
            changesAsSingleByte_ = asSingleByte_.changed();
        } else {
            asUtf8_.changes(piece);
        }
        changesAsUtf8_ = asUtf8_.changed();
        if (namesAsUtf8_) {
            namesAsUtf8_->see(piece);
            namesAsSingleByte_->see(piece);
        }
    }
    // The page's last piece, once its encoding is known: followed as that encoding alone, and
    // only from where it could change.
    void seeLast(std::string_view piece, TextEncoding encoding) {
        if (asUtf8Decides(encoding)) {
            changesAsUtf8_ = asUtf8_.changesToTheEnd(piece);
            if (namesAsUtf8_) namesAsUtf8_->see(piece);
        } else {
            changesAsSingleByte_ = asSingleByte_.changesToTheEnd(piece);
            if (namesAsSingleByte_) namesAsSingleByte_->see(piece);
        }
    }

    bool changes(TextEncoding encoding) const {
        return asUtf8Decides(encoding) ? changesAsUtf8_ : changesAsSingleByte_;
    }
    // Whether the page, which changes, is given names that its DOCTYPE does not define.
    bool givenNamesUndefined(TextEncoding encoding) {
        const bool asUtf8 = asUtf8Decides(encoding);
        if (!mayNeedNamesFromDoctype_ ||
            (asUtf8 ? asUtf8_ : asSingleByte_).doctypeGivesHtmlNames()) {
            return false;
        }
        if (!namesAsUtf8_) return true;
        return (asUtf8 ? namesAsUtf8_ : namesAsSingleByte_)->writesNames();
    }

  private:
    // Whether the page's changes as UTF-8 are its changes, in `encoding`.
    bool asUtf8Decides(TextEncoding encoding) const {
        return encoding == TextEncoding::utf8 || !followBoth_;
    }

    bool followBoth_;
    bool mayNeedNamesFromDoctype_;
    PageConverter asSingleByte_;
    PageConverter asUtf8_;
    bool changesAsSingleByte_ = false;
    bool changesAsUtf8_ = false;
    std::optional<NamesWatch> namesAsSingleByte_, namesAsUtf8_;
};

PageSurvey::PageSurvey(Mode mode, CharacterChoice characters, std::string_view name,
                       TextEncoding undeclared, bool followChanges)
    : mode_(mode),
      characters_(characters),
      xmlByName_(hasXmlName(name)),
      followChanges_(followChanges),
      // An XML page that declares no encoding is UTF-8, on every platform.
      detector_(xmlByName_ ? TextEncoding::utf8 : undeclared) {}

PageSurvey::~PageSurvey() = default;

void PageSurvey::see(std::string_view piece, bool ends) {
    detector_.feed(piece);
    if (!started_) {
        if (!detector_.headFed() && !ends) {
            beforeHead_ += piece;
            return;
        }
        startFollowing();
    }
    if (!changes_) return;
    if (!ends) {
        changes_->see(piece);
        return;
    }
    // A page that is refused needs no changes followed.
    if (const Result<TextEncoding> encoding = detector_.encoding()) {
        changes_->seeLast(piece, *encoding);
    }
}

Markup PageSurvey::markup() const {
    return xmlByName_ || detector_.declaresXml() ? Markup::xml : Markup::html;
}

bool PageSurvey::mayNeedNamesFromDoctype() const {
    return markup() == Markup::xml && mode_ == toReferences && !characters_.numeric;
}

Result<PageVerdict> PageSurvey::verdict() {
    if (!started_) startFollowing();
    const Result<TextEncoding> encoding = detector_.encoding();
    if (!encoding) return encoding.failure();
    if (!changes_) return PageVerdict{*encoding, true};
    const bool changes = changes_->changes(*encoding);
    // A page that nothing changes stays as readable as it was.
    if (changes && changes_->givenNamesUndefined(*encoding)) {
        return Failure{FailureReason::xmlWithoutNames};
    }
    return PageVerdict{*encoding, changes};
}

PageConverter PageSurvey::converterFor(TextEncoding encoding) const {
    return PageConverter(mode_, encoding, markup(), characters_);
}

void PageSurvey::startFollowing() {
    started_ = true;
    if (followChanges_ || mayNeedNamesFromDoctype()) {
        changes_ = std::make_unique<Changes>(mode_, characters_, detector_.singleByteEncoding(),
                                             markup(), mayNeedNamesFromDoctype());
        changes_->see(beforeHead_);
    }
    beforeHead_ = std::string();
}

}  // namespace quenvar
