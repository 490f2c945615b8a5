// Code page detection: a per-character plausibility score under each candidate code page.
#include "base/CodePageDetect.h"

#include "base/CodePage.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

namespace {

// The most frequent characters of each written language whose code pages share byte ranges: under
// the wrong one of 936, 950 and 949 a text decodes to valid but rarely used characters.
constexpr std::string_view SimplifiedFrequent =
    "的一是不了人我在有他这中大来上国个到说们为子和你地出道也时年得就那要下以生会自着去之过家学对可她里后"
    "小么心多天而能好都然没日于起还发成事只作当想看文无开手十用主行方又如前所本见经头面公同三已老从动两长知"
    "民样现分将外但身些与高意进把法此实回二理美点月明其种声全工己话儿者向情部正名定女问力机给等几很业最间新"
    "什打便位因重被走电四第门相次东政海口使教西再平真听世气信北少关并内加化由却代军产入先山五太水万市眼体别"
    "处总才场师书比住员九笑性通目华报立马命张活难神数件安表原车白应路期叫死常提感金何更反合放做系计或司利受"
    "光王果亲界及今京务制解各任至清物台象记边共风战干接它许八特觉望直服毛林题建南度统色字请交爱让认算论百吃"
    "义科怎元社术结六功指思非流每青管夫连远资队跟带花快条院变联言权往展该领传近留红治决周保达办运武半候七必"
    "城父强步完革深区即求品士转量空甚众技轻程告江语英基派满式李息写呢识极令黄德收脸钱党倒未持取设始版双历越"
    "游戏继续束退攻击防御魔装备状态存档经验级勇怪物逃跑胜败复药剑盾敌伤害";
constexpr std::string_view TraditionalFrequent =
    "的一是不了人我在有他這中大來上國個到說們為子和你地出道也時年得就那要下以生會自著去之過家學對可她裡後"
    "小麼心多天而能好都然沒日於起還發成事只作當想看文無開手十用主行方又如前所本見經頭面公同三已老從動兩長知"
    "民樣現分將外但身些與高意進把法此實回二理美點月明其種聲全工己話兒者向情部正名定女問力機給等幾很業最間新"
    "什打便位因重被走電四第門相次東政海口使教西再平真聽世氣信北少關並內加化由卻代軍產入先山五太水萬市眼體別"
    "處總才場師書比住員九笑性通目華報立馬命張活難神數件安表原車白應路期叫死常提感金何更反合放做系計或司利受"
    "光王果親界及今京務制解各任至清物台象記邊共風戰乾接它許八特覺望直服毛林題建南度統色字請交愛讓認算論百吃"
    "遊戲繼續束退攻擊防禦魔裝備狀態存檔經驗級勇怪物逃跑勝敗復藥劍盾敵傷害";
constexpr std::string_view KoreanFrequent =
    "이다는의에가을하고지기서로리한사나어도자시대를으수인아일그있라게해정부만요습니주면것들과전구보상장제성비"
    "내우오무세여원관적영계마소말경위안녕화생각점년동문할공방중실심되었음새임속종료격법템태저금험레벨용몬스터"
    "망"
    "승패회복약초검어서요네께님왔갑니까";

std::unordered_set<char32_t> CodePoints(std::string_view utf8) {
  std::unordered_set<char32_t> set;
  for (size_t p = 0; p < utf8.size();)
    if (auto cp = NextUtf8CodePoint(utf8, p))
      set.insert(*cp);
    else
      break;
  return set;
}

const std::unordered_set<char32_t>& Frequent(int number) {
  static const std::unordered_set<char32_t> simplified = CodePoints(SimplifiedFrequent);
  static const std::unordered_set<char32_t> traditional = CodePoints(TraditionalFrequent);
  static const std::unordered_set<char32_t> korean = CodePoints(KoreanFrequent);
  static const std::unordered_set<char32_t> none;
  switch (number) {
  case 936:
    return simplified;
  case 950:
    return traditional;
  case 949:
    return korean;
  default:
    return none;
  }
}

bool In(char32_t cp, char32_t low, char32_t high) { return cp >= low && cp <= high; }
bool IsKana(char32_t cp) { return In(cp, 0x3041, 0x30FF); }
bool IsHan(char32_t cp) { return In(cp, 0x4E00, 0x9FFF); }
bool IsHangul(char32_t cp) { return In(cp, 0xAC00, 0xD7A3); }
bool IsCyrillic(char32_t cp) { return In(cp, 0x0400, 0x04FF); }
bool IsLatinLetter(char32_t cp) { return In(cp, 0x00C0, 0x024F) && cp != 0xD7 && cp != 0xF7; }
bool IsAsciiLetter(char32_t cp) { return In(cp, 'A', 'Z') || In(cp, 'a', 'z'); }
// Punctuation that texts of every script use: quotes, dashes, the ellipsis, guillemets, the
// no-break space, inverted marks, the middle dot, the degree and the numero sign.
bool IsCommonPunctuation(char32_t cp) {
  return In(cp, 0x2013, 0x2014) || In(cp, 0x2018, 0x2019) || In(cp, 0x201C, 0x201E) || cp == 0x2026 ||
         cp == 0xAB || cp == 0xBB || cp == 0xA0 || cp == 0xA1 || cp == 0xBF || cp == 0xB7 || cp == 0xB0 ||
         cp == 0x2116;
}
// Full-width punctuation and forms of the East Asian code pages.
bool IsWideForm(char32_t cp) { return In(cp, 0x3000, 0x303F) || In(cp, 0xFF01, 0xFF5E); }

enum TScript { scLatin, scCyrillic, scJapanese, scKorean, scChinese };

TScript ScriptOf(int number) {
  switch (number) {
  case 1250:
  case 1252:
    return scLatin;
  case 1251:
    return scCyrillic;
  case 932:
    return scJapanese;
  case 949:
    return scKorean;
  default:
    return scChinese;
  }
}

// The score of one decoded character under a code page of the given script, given the bytes it came
// from (two-byte characters outside the common rows of 949, 936 and 950 are rarely written).
double CharScore(TScript script, int number, char32_t cp, std::string_view bytes) {
  const bool common = bytes.size() == 2 && static_cast<unsigned char>(bytes[0]) >= 0xA1 &&
                      static_cast<unsigned char>(bytes[1]) >= 0xA1;
  const bool frequent = Frequent(number).count(cp) != 0;
  switch (script) {
  case scLatin:
    if (IsLatinLetter(cp)) return 1;
    return IsCommonPunctuation(cp) ? 0.5 : -1.5;
  case scCyrillic:
    if (IsCyrillic(cp)) return 1;
    return IsCommonPunctuation(cp) ? 0.5 : -1.5;
  case scJapanese:
    if (IsKana(cp)) return 3;
    if (IsHan(cp)) return 1;
    if (IsWideForm(cp)) return 1;
    if (In(cp, 0xFF61, 0xFF9F)) return 0.25; // half-width katakana
    return -1;
  case scKorean:
    if (IsHangul(cp)) return (common ? 1 : -1) + (frequent ? 2 : 0);
    if (IsWideForm(cp)) return 0.5;
    if (IsHan(cp)) return 0;
    return -1;
  case scChinese:
    if (IsHan(cp)) {
      const bool commonRow = number == 936 ? static_cast<unsigned char>(bytes[0]) >= 0xB0 && common
                                           : static_cast<unsigned char>(bytes[0]) >= 0xA4 &&
                                                 static_cast<unsigned char>(bytes[0]) <= 0xC6;
      return (commonRow ? 1 : -1) + (frequent ? 2 : 0);
    }
    if (IsWideForm(cp)) return 0.5;
    return -1;
  }
  return 0;
}

double TextScore(const std::string& text, int number) {
  const TCodePage& page = TCodePage::Get(number);
  const TScript script = ScriptOf(number);
  double score = 0;
  // Letters of the word being read: in a Latin text accented letters stand among plain ones, in a
  // Cyrillic text plain Latin letters do not mix into a word.
  int asciiLetters = 0, ownLetters = 0;
  bool letterBefore = false, wideBefore = false;
  const auto endWord = [&] {
    if (script == scLatin && ownLetters > asciiLetters) score -= 2.0 * ownLetters;
    if (script == scCyrillic && ownLetters > 0 && asciiLetters > 0) score -= 2.0 * ownLetters;
    asciiLetters = ownLetters = 0;
  };
  for (size_t p = 0; p < text.size();) {
    const size_t length = page.CharLength(text, p);
    const std::string_view bytes(text.data() + p, length);
    p += length;
    const char32_t cp = page.Decode(bytes);
    if (cp == TCodePage::Invalid) {
      score -= 8;
      letterBefore = wideBefore = false;
      endWord();
      continue;
    }
    if (cp < 0x80) {
      if (IsAsciiLetter(cp)) {
        ++asciiLetters;
        // East Asian characters do not stand inside words of Latin letters.
        if (wideBefore) score -= 1.5;
        letterBefore = true;
      } else {
        endWord();
        letterBefore = false;
      }
      wideBefore = false;
      continue;
    }
    score += CharScore(script, number, cp, bytes);
    const bool wide = script != scLatin && script != scCyrillic;
    if (wide && letterBefore) score -= 1.5;
    wideBefore = wide && !letterBefore;
    letterBefore = false;
    if ((script == scLatin && IsLatinLetter(cp)) || (script == scCyrillic && IsCyrillic(cp))) {
      ++ownLetters;
    } else {
      endWord();
    }
  }
  endWord();
  return score;
}

bool HasHighBytes(const std::vector<std::string>& texts) {
  for (const std::string& text : texts)
    for (char c : text)
      if (static_cast<unsigned char>(c) >= 0x80) return true;
  return false;
}

} // namespace

double CodePageScore(const std::vector<std::string>& texts, int number) {
  double score = 0;
  for (const std::string& text : texts) score += TextScore(text, number);
  return score;
}

TCodePageGuess DetectCodePage(const std::vector<std::string>& texts) {
  TCodePageGuess guess;
  if (!HasHighBytes(texts)) return guess;
  std::vector<std::pair<double, int>> scores;
  for (int number : TCodePage::Supported) scores.emplace_back(CodePageScore(texts, number), number);
  std::stable_sort(scores.begin(), scores.end(), [](auto& a, auto& b) { return a.first > b.first; });
  auto [best, number] = scores.front();
  // The two Latin pages read most letters alike: the western one unless the other is clearly better.
  const auto scoreOf = [&](int n) {
    for (auto& [s, m] : scores)
      if (m == n) return s;
    return 0.0;
  };
  if (number == 1250 && scoreOf(1252) >= best - 2) {
    number = 1252;
    best = scoreOf(1252);
  }
  double rival = -1e300;
  for (auto& [s, m] : scores)
    if (ScriptOf(m) != ScriptOf(number)) rival = std::max(rival, s);
  // Within one script (936 against 950) the frequent characters decide; a tie there is no winner.
  for (auto& [s, m] : scores)
    if (m != number && ScriptOf(m) == ScriptOf(number) && ScriptOf(number) != scLatin)
      rival = std::max(rival, s);
  if (best > 0 && best - rival >= std::max(3.0, 0.1 * best)) {
    guess.Number = number;
    guess.Detected = true;
  }
  return guess;
}
