#include "convert/attribute_encoding.h"

#include <bit>
#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/step_structure.h"

namespace qto::convert {

namespace {

constexpr size_t npos = std::string_view::npos;

constexpr std::array<bool, 256> kQuoteOrBlank = [] {
  std::array<bool, 256> table{};
  for (unsigned char c : {'\'', ' ', '\t', '\r', '\n'}) table[c] = true;
  return table;
}();

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The number of `digits` hex digits at `at`, or -1.
long ReadHex(std::string_view text, size_t at, size_t digits) {
  if (at + digits > text.size()) return -1;
  long value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const int d = HexDigit(text[at + i]);
    if (d < 0) return -1;
    value = value * 16 + d;
  }
  return value;
}

// Characters that would change how a cell or a row is split, and code points that are no
// characters: an escape that stands for one of them stays as written.
bool StaysEncoded(long cp) {
  return cp < 0x20 || cp == 0x7F || cp == '\'' || cp == ',' || cp == '(' || cp == ')' ||
         (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF;
}

void AppendUtf8(long cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// "\X2\" or "\X4\" followed by groups of `width` hex digits and "\X0\". Returns the length of the
// escape, or 0 when it is not well formed (it then stays as written).
size_t DecodeWideEscape(std::string_view text, size_t at, size_t width, std::string& out) {
  size_t end = at + 4;
  while (end + 4 <= text.size() && text.compare(end, 4, "\\X0\\") != 0) {
    if (ReadHex(text, end, width) < 0) return 0;
    end += width;
  }
  if (end + 4 > text.size() || end == at + 4) return 0;
  for (size_t i = at + 4; i < end; i += width) {
    long cp = ReadHex(text, i, width);
    size_t units = 1;
    if (width == 4 && cp >= 0xD800 && cp <= 0xDBFF && i + 4 < end) {
      const long low = ReadHex(text, i + 4, 4);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        units = 2;
      }
    }
    if (StaysEncoded(cp)) {
      out.append(text.substr(at, 4));
      out.append(text.substr(i, units * width));
      out.append("\\X0\\");
    } else {
      AppendUtf8(cp, out);
    }
    i += (units - 1) * width;
  }
  return end + 4 - at;
}

// Decodes the escapes of a piece of string content that holds no doubled quote.
void DecodeEscapes(std::string_view text, std::string& out) {
  char page = 'A';  // \S\ stands for ISO 8859-1 only under the default page
  size_t i = 0;
  while (i < text.size()) {
    size_t run = i;
    while (run < text.size()) {
      const char c = text[run];
      if (c == '\\' || c == '\'' || c == '\t' || c == '\r' || c == '\n') break;
      ++run;
    }
    out.append(text.substr(i, run - i));
    i = run;
    if (i == text.size()) break;
    const char c = text[i];
    if (c == '\'') {
      out += "&#39;";
      ++i;
      continue;
    }
    if (c != '\\') {
      out += ' ';
      ++i;
      continue;
    }
    const std::string_view rest = text.substr(i);
    size_t used = 0;
    if (rest.starts_with("\\\\")) {
      out += '\\';
      used = 2;
    } else if (rest.starts_with("\\X2\\")) {
      used = DecodeWideEscape(text, i, 4, out);
    } else if (rest.starts_with("\\X4\\")) {
      used = DecodeWideEscape(text, i, 8, out);
    } else if (rest.starts_with("\\X\\")) {
      const long cp = ReadHex(text, i + 3, 2);
      if (cp >= 0) {
        if (StaysEncoded(cp)) out.append(rest.substr(0, 5));
        else AppendUtf8(cp, out);
        used = 5;
      }
    } else if (rest.starts_with("\\S\\") && rest.size() > 3 && page == 'A' &&
               static_cast<unsigned char>(rest[3]) < 0x80 && rest[3] >= 0x20) {
      AppendUtf8(static_cast<unsigned char>(rest[3]) + 0x80, out);
      used = 4;
    } else if (rest.size() >= 4 && rest[1] == 'P' && rest[2] >= 'A' && rest[2] <= 'I' && rest[3] == '\\') {
      page = rest[2];
      used = 4;
    }
    if (used == 0) {
      out += '\\';
      used = 1;
    }
    i += used;
  }
}

// The length of the UTF-8 character that starts `text` at `at`, 0 when none does (a stray or
// overlong sequence, a surrogate, a character past U+10FFFF, or one cut off).
size_t Utf8CharLength(std::string_view text, size_t at) {
  const auto byte = [&](size_t k) { return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u; };
  const unsigned lead = byte(0);
  const auto follows = [&](size_t k, unsigned low = 0x80, unsigned high = 0xBF) {
    return byte(k) >= low && byte(k) <= high;
  };
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return follows(1) ? 2 : 0;
  if (lead >= 0xE0 && lead <= 0xEF) {
    const unsigned low = lead == 0xE0 ? 0xA0 : 0x80;
    const unsigned high = lead == 0xED ? 0x9F : 0xBF;
    return follows(1, low, high) && follows(2) ? 3 : 0;
  }
  if (lead >= 0xF0 && lead <= 0xF4) {
    const unsigned low = lead == 0xF0 ? 0x90 : 0x80;
    const unsigned high = lead == 0xF4 ? 0x8F : 0xBF;
    return follows(1, low, high) && follows(2) && follows(3) ? 4 : 0;
  }
  return 0;
}

// Whether every byte from 0x80 on in `text` belongs to a UTF-8 character.
bool IsUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8CharLength(text, i);
    if (length == 0) return false;
    i += length;
  }
  return true;
}

// `text` with each byte that begins no UTF-8 character read as the ISO 8859-1 character it is.
std::string Latin1ToUtf8(std::string_view text) {
  std::string utf8;
  utf8.reserve(text.size() + text.size() / 2);
  for (size_t i = 0; i < text.size();) {
    const size_t length = Utf8CharLength(text, i);
    if (length == 0) {
      AppendUtf8(static_cast<unsigned char>(text[i]), utf8);
      ++i;
    } else {
      utf8.append(text.substr(i, length));
      i += length;
    }
  }
  return utf8;
}

void SubstituteAndDecode(std::string_view piece, AttributeEncoder& encoder, std::string& out) {
  std::uint8_t needs = 0;
  for (unsigned char c : piece) needs |= encoder.stringBytes[c];
  if ((needs & AttributeEncoder::kHigh) && !IsUtf8(piece)) [[unlikely]] {
    // Not kept with the pieces substituted: each such string is counted.
    ++encoder.latin1Strings;
    encoder.piece = Latin1ToUtf8(piece);
    ConvertAccentsInPlace(encoder.substitution.FromUnicodeToHtml, encoder.piece);
    ConvertAccentsInPlace(encoder.substitution.FromHtmlToChar, encoder.piece);
    DecodeEscapes(encoder.piece, out);
    return;
  }
  if (!(needs & AttributeEncoder::kSubstituted)) {
    DecodeEscapes(piece, out);
    return;
  }
  if (const auto known = encoder.substituted.find(piece); known != encoder.substituted.end()) {
    out += known->second;
    return;
  }
  encoder.piece.assign(piece);
  ConvertAccentsInPlace(encoder.substitution.FromUnicodeToHtml, encoder.piece);
  ConvertAccentsInPlace(encoder.substitution.FromHtmlToChar, encoder.piece);
  const size_t from = out.size();
  DecodeEscapes(encoder.piece, out);
  constexpr size_t kKeptBytes = 4u << 20;
  if (encoder.substitutedBytes < kKeptBytes) {
    encoder.substitutedBytes += 2 * piece.size() + out.size() - from;
    encoder.substituted.emplace(std::string(piece), out.substr(from));
  }
}

// The first quote, blank or line break from `at` on, or the end of the text.
size_t QuoteOrBlank(std::string_view raw, size_t at) {
#if defined(__SSE2__)
  for (; at + 16 <= raw.size(); at += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw.data() + at));
    const __m128i found = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\'')), _mm_cmpeq_epi8(block, _mm_set1_epi8(' '))),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, _mm_set1_epi8('\t')), _mm_cmpeq_epi8(block, _mm_set1_epi8('\r'))),
                     _mm_cmpeq_epi8(block, _mm_set1_epi8('\n'))));
    const auto mask = static_cast<unsigned>(_mm_movemask_epi8(found));
    if (mask != 0) return at + static_cast<size_t>(std::countr_zero(mask));
  }
#endif
  while (at < raw.size() && !kQuoteOrBlank[static_cast<unsigned char>(raw[at])]) ++at;
  return at;
}

// The closing quote of a string whose content starts at `from` (npos when it is cut off), and
// whether the content needs more than a copy: a doubled quote or a byte the encoder asks for.
size_t StringClose(std::string_view raw, size_t from, const AttributeEncoder& encoder, bool& needs) {
  size_t at = from;
#if defined(__SSE2__)
  if (encoder.askedAscii <= encoder.askedBytes.size()) {
    const __m128i quotes = _mm_set1_epi8('\'');
    const std::array<char, 6>& b = encoder.askedBytes;
    const __m128i a0 = _mm_set1_epi8(b[0]), a1 = _mm_set1_epi8(b[1]), a2 = _mm_set1_epi8(b[2]);
    const __m128i a3 = _mm_set1_epi8(b[3]), a4 = _mm_set1_epi8(b[4]), a5 = _mm_set1_epi8(b[5]);
    const __m128i high = _mm_set1_epi8(encoder.askedHigh ? static_cast<char>(0x80) : 0);
    while (at + 16 <= raw.size()) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(raw.data() + at));
      // A quote among the asked bytes (an unused one) lies at or after the first quote, which the
      // mask below leaves out.
      const __m128i any = _mm_or_si128(
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, a0), _mm_cmpeq_epi8(block, a1)),
                       _mm_or_si128(_mm_cmpeq_epi8(block, a2), _mm_cmpeq_epi8(block, a3))),
          _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, a4), _mm_cmpeq_epi8(block, a5)), _mm_and_si128(block, high)));
      const auto asked = static_cast<unsigned>(_mm_movemask_epi8(any));
      const unsigned quote = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(block, quotes)));
      if (quote == 0) {
        needs = needs || asked != 0;
        at += 16;
        continue;
      }
      const auto first = static_cast<size_t>(std::countr_zero(quote));
      needs = needs || (asked & ((1u << first) - 1)) != 0;
      at += first;
      if (at + 1 < raw.size() && raw[at + 1] == '\'') {  // a doubled quote: part of the text
        needs = true;
        at += 2;
        continue;
      }
      return at;
    }
  }
#endif
  for (; at < raw.size(); ++at) {
    const std::uint8_t kind = encoder.stringBytes[static_cast<unsigned char>(raw[at])];
    if (!(kind & AttributeEncoder::kQuote)) {
      needs = needs || kind != 0;
      continue;
    }
    if (at + 1 < raw.size() && raw[at + 1] == '\'') {
      needs = true;
      ++at;
      continue;
    }
    return at;
  }
  return npos;
}

// The end of the first attribute of a plain attribute text: the position of the "," after it, or
// of the entity's closing ")" (or the end of the text) when it is the last; `more` tells which.
size_t AttributeEnd(std::string_view text, bool& more) {
  int depth = 0;
  const size_t end = WalkStepStructure(text, 0, [&depth](char c) {
    if (c == '(') {
      ++depth;
      return false;
    }
    if (depth == 0) return true;  // the "," or ")" after the attribute
    if (c == ')') --depth;
    return false;
  });
  more = end != npos && text[end] == ',';
  return end == npos ? text.size() : end;
}

// The ")" that closes the "(" at `open`, outside strings, or npos.
size_t ClosingParen(std::string_view text, size_t open) {
  int depth = 0;
  return WalkStepStructure(text, open, [&depth](char c) {
    if (c == '(') ++depth;
    else if (c == ')') return --depth == 0;
    return false;
  });
}

// The text between the "(" at `open` and its ")"; empty when it is not closed.
std::string_view Parenthesised(std::string_view text, size_t open) {
  const size_t close = ClosingParen(text, open);
  return close == npos ? std::string_view() : text.substr(open + 1, close - open - 1);
}

// The text between the first two dots of an attribute that begins with a dot; empty without a
// second dot.
std::string_view BetweenDots(std::string_view attribute) {
  const size_t second = attribute.find('.', 1);
  return second == npos ? std::string_view() : attribute.substr(1, second - 1);
}

// A number as written, with "0" after a final ".": 3. gives 3.0.
void AppendNumber(std::string_view value, std::string& out) {
  out.append(value);
  if (!value.empty() && value.find('.') == value.size() - 1) out += '0';
}

void AppendCvalue(std::string_view attribute, std::string& out) {
  // Not a typed value ("$", "*", a bare string or number): an empty cell.
  if (attribute.empty() || cChar.find(attribute.front()) != npos) return;
  const size_t open = attribute.find('(');
  if (open == npos) return;
  const std::string_view value = Parenthesised(attribute, open);
  if (!value.empty() && value.front() == '.') {
    out += BetweenDots(value) == "T" ? "TRUE" : "FALSE";
    return;
  }
  AppendNumber(value, out);
}

// Appends the plain form of `raw` from `i` on, which must stand outside any string.
void AppendPlain(std::string_view raw, size_t i, AttributeEncoder& encoder, std::string& out) {
  while (i < raw.size()) {
    const size_t run = QuoteOrBlank(raw, i);
    out.append(raw.data() + i, run - i);
    i = run;
    if (i == raw.size()) break;
    if (raw[i] != '\'') {
      ++i;
      continue;
    }
    bool needs = false;
    const size_t close = StringClose(raw, i + 1, encoder, needs);
    out += '\'';
    if (close == npos) {  // cut off inside the string
      DecodeStepString(raw.substr(i + 1), encoder, out);
      return;
    }
    if (!needs) {
      out.append(raw.data() + i + 1, close - i - 1);
      out += '\'';
      i = close + 1;
      continue;
    }
    DecodeStepString(raw.substr(i + 1, close - i - 1), encoder, out);
    out += '\'';
    i = close + 1;
  }
}

}  // namespace

void DecodeStepString(std::string_view content, AttributeEncoder& encoder, std::string& out) {
  // A doubled quote is one quote of the text: the pieces between them are decoded apart, so that
  // neither the tables nor the escapes can join or split them.
  for (;;) {
    const size_t quote = content.find("''");
    SubstituteAndDecode(content.substr(0, quote), encoder, out);
    if (quote == npos) return;
    out += "&#39;";
    content.remove_prefix(quote + 2);
  }
}

void PlainAttributeText(std::string_view raw, AttributeEncoder& encoder, std::string& out) {
  out.clear();
  AppendPlain(raw, 0, encoder, out);
}

std::string_view PlainAttributes(std::string_view raw, AttributeEncoder& encoder) {
  // Most instances are written without blanks and with strings that need nothing: their text is
  // plain as it stands, and is not copied.
  size_t plain = 0;  // the text before it is plain
  for (;;) {
    const size_t stop = QuoteOrBlank(raw, plain);
    if (stop == raw.size()) return raw;
    if (raw[stop] != '\'') {
      plain = stop;
      break;
    }
    bool needs = false;
    const size_t close = StringClose(raw, stop + 1, encoder, needs);
    if (close == npos || needs) {
      plain = stop;
      break;
    }
    plain = close + 1;
  }
  encoder.attributes.assign(raw.data(), plain);
  AppendPlain(raw, plain, encoder, encoder.attributes);
  return encoder.attributes;
}

void BuildClassAndIdSet(std::string_view ifcinput, AttributeEncoder& encoder, std::string& csvoutput) {
  encoder.groupsUsed = 0;
  while (!ifcinput.empty()) {
    const size_t comma = ifcinput.find(',');
    std::string_view item = ifcinput.substr(0, comma);
    ifcinput = comma == npos ? std::string_view() : ifcinput.substr(comma + 1);
    // The parentheses of a list of lists, then the "#".
    while (!item.empty() && item.front() == '(') item.remove_prefix(1);
    while (!item.empty() && item.back() == ')') item.remove_suffix(1);
    if (!item.empty() && item.front() == '#') item.remove_prefix(1);
    std::int64_t id = 0;
    if (!ReadWholeNumber(item, id)) continue;
    const std::optional<TifcIdAndClass> entry = encoder.ifcIdAndClassList.Find(id);
    if (!entry) continue;
    size_t g = 0;
    while (g < encoder.groupsUsed && encoder.groups[g].classIndex != entry->classIndex) ++g;
    if (g == encoder.groupsUsed) {
      if (g == encoder.groups.size()) encoder.groups.emplace_back();
      encoder.groups[g].classIndex = entry->classIndex;
      encoder.groups[g].Ids.clear();
      ++encoder.groupsUsed;
    }
    encoder.groups[g].Ids.push_back(item);
  }
  for (size_t g = 0; g < encoder.groupsUsed; ++g) {
    const TifcClassAndIds& group = encoder.groups[g];
    if (g > 0) csvoutput += "   ";
    char count[24];
    const auto [end, ec] = std::to_chars(count, count + sizeof count, group.Ids.size());
    csvoutput += '(';
    csvoutput.append(count, end);
    csvoutput += ") ";
    csvoutput += encoder.ifcClassItemList[group.classIndex].IfcClass;
    for (std::string_view id : group.Ids) {
      csvoutput += ' ';
      csvoutput += id;
    }
  }
}

void FetchIfcField(std::string_view ifcContent, Encoding ifcFieldType, AttributeEncoder& encoder,
                   std::string& csvContent, std::string_view& ifcContentReturned) {
  ifcContentReturned = {};
  if (ifcContent.empty() || ifcFieldType == Encoding::Unknown) return;
  bool more = false;
  const size_t end = AttributeEnd(ifcContent, more);
  const std::string_view attribute = ifcContent.substr(0, end);
  if (more) ifcContentReturned = ifcContent.substr(end + 1);
  const char lead = attribute.empty() ? ',' : attribute.front();

  switch (ifcFieldType) {
    case Encoding::Text: {
      if (lead != '\'') return;
      const size_t close = attribute.find('\'', 1);
      csvContent += '\'';
      if (close != npos) csvContent.append(attribute.substr(1, close - 1));
      csvContent += '\'';
      return;
    }
    case Encoding::Enumeration:
      if (lead == '.') csvContent.append(BetweenDots(attribute));
      return;
    case Encoding::Numeric:
      if (cChar.find(lead) == npos) AppendNumber(attribute, csvContent);
      return;
    case Encoding::Boolean:
      if (lead == '.') csvContent += BetweenDots(attribute) == "T" ? "TRUE" : "FALSE";
      return;
    case Encoding::Cvalue:
      AppendCvalue(attribute, csvContent);
      return;
    case Encoding::Id: {
      if (lead != '#' || attribute.size() == 1) return;
      // "(1) IfcZone 7" without its count: from the class name on.
      const size_t start = csvContent.size();
      BuildClassAndIdSet(attribute.substr(1), encoder, csvContent);
      const size_t name = csvContent.find('I', start);
      if (name != npos) csvContent.erase(start, name - start);
      return;
    }
    case Encoding::Idlist:
    case Encoding::Cidlist:
      if (lead == '(') BuildClassAndIdSet(Parenthesised(attribute, 0), encoder, csvContent);
      return;
    case Encoding::Latlon:
      if (lead != '(') return;
      csvContent += '\'';
      csvContent.append(Parenthesised(attribute, 0));
      csvContent += '\'';
      return;
    case Encoding::Unknown:
      return;
  }
}

}  // namespace qto::convert
