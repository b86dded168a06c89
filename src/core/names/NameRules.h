#pragma once

#include <QString>
#include <QStringView>

// The registry's rules for a name it can be asked about, and the forms a name
// takes. Every rule and limit on names lives here; the rest of the program
// asks this module.
//
// A name is made of labels joined by dots. The registry takes a name when:
//  - every label has 1 to kLongestLabel letters, digits or hyphens, with no
//    hyphen at either end;
//  - a label with hyphens in its 3rd and 4th positions is an "xn--" label
//    that decodes to a valid international name;
//  - the whole name has at most kLongestName characters;
//  - it ends in ".com" or ".net" (any letter case);
//  - its label before the ending has more than one character (one-character
//    .com and .net names are reserved by the registry).
// Names are asked and filed in lower case, in their ASCII form: a name with
// other letters ("bücher.com") is turned into it by IDNA (UTS #46 processing),
// "xn--bcher-kva.com".

constexpr qsizetype kLongestLabel = 63;
constexpr qsizetype kLongestName = 253;
// The longest list or page entry that is read at all. Even with every
// character of the longest name escaped, an entry stays far below this.
// Longer entries are refused before any work.
constexpr qsizetype kMaxEntryLength = 1024;

// The endings the registry answers for, without their dot, compared in any
// letter case; a bare word is asked with the first.
inline constexpr QStringView kEndings[] = {u"com", u"net"};
inline constexpr QStringView kBareWordEnding = u".com";

// Why a name cannot be sent; None when it can.
enum class NameFault {
    None,
    ControlCharacter, // a C0 control character or DEL
    TooLong,          // more than kLongestName characters
    EmptyLabel,       // nothing between two dots, or nothing at all
    LabelTooLong,     // a label of more than kLongestLabel characters
    BadCharacter,     // a character other than a letter, digit or hyphen
    LeadingHyphen,    // a label starts with a hyphen
    TrailingHyphen,   // a label ends with a hyphen
    HyphensAtThird,   // "--" in the 3rd and 4th positions, not an xn-- label
    BadAceLabel,      // an xn-- label that is no valid international name
    NotInternational, // letters IDNA refuses
    NotComNet,        // another ending
    Reserved,         // a one-character .com or .net name
};

// True for C0 control characters and DEL: such a character must never go
// out in a query line.
inline bool isControlCharacter(QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}
bool hasControlCharacter(QStringView text);

// True when the ending (the last label) is one of kEndings, in any letter case.
bool isComOrNet(QStringView ending);

// True when the ending is one of kEndings as a page writes it: in small
// letters, in capitals or with a capital initial ("com", "COM", "Com"). Text
// on a page with another mix ("cOm") is read as no name; a name that is asked
// takes isComOrNet().
bool isWrittenComOrNet(QStringView ending);

// The first fault of a host name in ASCII letters of any case, digits, "-"
// and ".": its length, then each label (empty, too long, a hyphen at either
// end, another character, a broken xn-- label). None for a well-formed host;
// its ending is not looked at.
NameFault hostFault(QStringView host);

// The name to ask for a host name: its ASCII form in lower case, reduced to
// its registrable name (its last two labels: "www.example.com" gives
// "example.com"). The whole host is held to the rules before it is reduced,
// so a host too long or with a broken label is not turned into a good name.
// On a fault, `fault` says why and the result is empty.
QString registryName(QStringView host, NameFault *fault);

// The form of a name to show beside its ASCII form: "bücher.com" for
// "xn--bcher-kva.com"; the name itself when it has no xn-- label.
QString unicodeName(const QString &asciiName);
