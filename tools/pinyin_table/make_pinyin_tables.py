#!/usr/bin/env python3
"""Writes the pinyin tables from Debian's unicode-data Unihan readings: the SDK database layer's
readings per character, and the global data's syllable table (one reading per character).

Remake the committed tables with:
    python3 tools/pinyin_table/make_pinyin_tables.py \
        /usr/share/unicode/Unihan_Readings.txt.bz2 sdk/database/src/pinyin_tables.cpp
    python3 tools/pinyin_table/make_pinyin_tables.py --syllable-table \
        /usr/share/unicode/Unihan_Readings.txt.bz2 src/component/statebank/src/pinyin_syllable_table.cpp

Readings of U+4E00..U+9FA5: kMandarin first, then kXHC1983 (the modern dictionary's readings) in
its order, without tones (u-umlaut written v), only syllables of the syllable table, duplicates
dropped, at most three per character. kHanyuPinyin also lists literary and rare readings (it gave
common surnames readings nobody types), so it only serves characters whose readings all lie
outside the syllable table (such as hm): they take its first reading inside the table. The
characters whose order is fixed by the product are forced; the few characters without any
Mandarin reading get the reading of their usual Chinese name's first syllable (or of their
phonetic part).
"""

import bz2
import sys
import unicodedata

SYLLABLES = """a ai an ang ao ba bai ban bang bao bei ben beng bi bian biao bie bin bing bo bu bun ca cai can
cang cao ce cen ceng cha chai chan chang chao che chen cheng chi chong chou chu chua chuai chuan chuang
chui chun chuo ci cong cou cu cuan cui cun cuo da dai dan dang dao de dei den deng di dia dian diao die
ding diu dong dou du duan dui dun duo e ei en eng er fa fan fang fei fen feng fiao fo fou fu ga gai gan
gang gao ge gei gen geng gi go gong gongfen gou gu gua guai guan guang gui gun guo ha hai haixun han hang
hao he hei hen heng ho hong hou hu hua huai huan huang hui hun huo ji jia jian jiang jiao jie jin jing
jiong jiu ju juan jue jun ka kai kan kang kao ke ken keng ki ko kong kou ku kua kuai kuan kuang kui kun
kuo la lai lan lang lao le lei leng li lia lian liang liao lie lin ling liu lo long lou lu luan lue lun
luo lv lve m ma mai man mang mao me mei men meng mi mian miao mie min ming miu mo mou mu n na nai nan
nang nao ne nei nen neng ni nian niang niao nie nin ning niu nong nou nu nuan nue nun nuo nv nve o ong
ou pa pai pan pang pao pe pei pen peng pi pian piao pie pin ping po pou pu qi qia qian qiang qiao qie
qin qing qiong qiu qu quan que qun ra ran rang rao re ren reng ri ro rong rou ru ruan rui run ruo sa sai
san sang sao se sei sen seng sha shai shan shang shao she shei shen sheng shi shou shu shua shuai shuan
shuang shui shun shuo si so song sou su suan sui sun suo ta tai tan tang tao te tei teng ti tian tiao
tie ting to tong tou tu tuan tui tun tuo wa wai wan wang we wei wen weng wo wu x xi xia xian xiang xiao
xie xin xing xiong xiu xu xuan xue xun ya yan yang yao ye yi yin ying yo yong you yu yuan yue yun za zai
zan zang zao ze zei zen zeng zha zhai zhan zhang zhao zhe zhei zhen zheng zhi zhong zhou zhu zhua zhuai
zhuan zhuang zhui zhun zhuo zi zong zou zu zuan zui zun zuo""".split()

FORCED = {
    0x957F: ["zhang", "chang"], 0x884C: ["heng", "hang"], 0x91CD: ["zhong", "chong"],
    0x4E50: ["yue", "le"], 0x5355: ["shan", "dan", "chan"], 0x7684: ["di", "de"],
    0x4E86: ["liao", "le"], 0x548C: ["hu", "he"], 0x66FE: ["zeng", "ceng"],
    0x7EFF: ["lv", "lu"], 0x5973: ["nv"], 0x5F20: ["zhang"],
    # No Mandarin reading in Unihan: units and local characters.
    0x5159: ["shi"], 0x5161: ["bai"], 0x55E7: ["jia"], 0x685B: ["shang"], 0x70EA: ["cheng"],
    0x74E7: ["shi"], 0x74F0: ["fen"], 0x74F1: ["mao"], 0x74FC: ["li"], 0x7505: ["li"],
}

FIRST, LAST = 0x4E00, 0x9FA5


def toneless(reading):
    reading = reading.replace("ü", "v").replace("Ü", "v")
    letters = unicodedata.normalize("NFD", reading)
    return "".join(c for c in letters if not unicodedata.combining(c)).lower()


def dictionary_readings(field):
    """The readings of a dictionary field: "page.position:reading,reading page.position:reading"."""
    readings = []
    for entry in field.split():
        readings += entry.split(":", 1)[1].split(",")
    return readings


def syllables_of(readings):
    chosen = []
    for reading in readings:
        syllable = toneless(reading)
        if syllable in SYLLABLES and syllable not in chosen:
            chosen.append(syllable)
    return chosen


def readings_from(unihan_path):
    fields = {}
    with bz2.open(unihan_path, "rt", encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            code, key, value = line.rstrip("\n").split("\t")
            point = int(code[2:], 16)
            if FIRST <= point <= LAST and key in ("kMandarin", "kXHC1983", "kHanyuPinyin"):
                fields.setdefault(point, {})[key] = value
    table = {}
    for point in range(FIRST, LAST + 1):
        found = fields.get(point, {})
        chosen = syllables_of(found.get("kMandarin", "").split() + dictionary_readings(found.get("kXHC1983", "")))
        if not chosen:
            # Readings outside the syllable table (such as hm): the first one the older dictionary has.
            chosen = syllables_of(dictionary_readings(found.get("kHanyuPinyin", "")))[:1]
        table[point] = FORCED.get(point, chosen[:3])
        if not table[point]:
            sys.exit("no reading for U+%04X" % point)
    return table


def count_summary(table):
    counts = [0, 0, 0]
    for readings in table.values():
        counts[len(readings) - 1] += 1
    return "one / two / three readings: %d / %d / %d" % tuple(counts)


def word(readings):
    value = len(readings) << 27
    for k, syllable in enumerate(readings):
        value |= SYLLABLES.index(syllable) << (9 * k)
    return value


def main(unihan_path, output_path):
    table = readings_from(unihan_path)
    print(count_summary(table))
    words = [word(table[p]) for p in range(FIRST, LAST + 1)]
    with open(output_path, "w", encoding="ascii") as out:
        out.write("// Generated by tools/pinyin_table/make_pinyin_tables.py from Unihan_Readings.txt; do not edit.\n")
        out.write('#include "pinyin_tables.h"\n\nnamespace parlo::database::pinyin {\n\n')
        out.write("const char* const kSyllables[kSyllableCount] = {\n")
        for i in range(0, len(SYLLABLES), 10):
            out.write("    " + " ".join('"%s",' % s for s in SYLLABLES[i:i + 10]) + "\n")
        out.write("};\n\nconst std::uint32_t kReadings[kReadingCount] = {\n")
        for i in range(0, len(words), 8):
            out.write("    " + " ".join("0x%08x," % w for w in words[i:i + 8]) + "\n")
        out.write("};\n\n}  // namespace parlo::database::pinyin\n")


# The global data's syllable rows, in the product's order ("E^", the syllable of e-circumflex, between E
# and EI). Rows no character of the block takes stay empty.
ROW_NAMES = """A AI AN ANG AO BA BAI BAN BANG BAO BEI BEN BENG BI BIAN BIAO BIE BIN BING BO BU CA CAI CAN CANG CAO
CE CEN CENG CHA CHAI CHAN CHANG CHAO CHE CHEN CHENG CHI CHONG CHOU CHU CHUAI CHUAN CHUANG CHUI CHUN CHUO CI
CONG COU CU CUAN CUI CUN CUO DA DAI DAN DANG DAO DE DEI DENG DI DIA DIAN DIAO DIE DING DIU DONG DOU DU DUAN
DUI DUN DUO E E^ EI EN ENG ER FA FAN FANG FEI FEN FENG FO FOU FU GA GAI GAN GANG GAO GE GEI GEN GENG GONG GOU
GU GUA GUAI GUAN GUANG GUI GUN GUO HA HAI HAN HANG HAO HE HEI HEN HENG HNG HONG HOU HU HUA HUAI HUAN HUANG HUI
HUN HUO JI JIA JIAN JIANG JIAO JIE JIN JING JIONG JIU JU JUAN JUE JUN KA KAI KAN KANG KAO KE KEN KENG KONG KOU
KU KUA KUAI KUAN KUANG KUI KUN KUO LA LAI LAN LANG LAO LE LEI LENG LI LIA LIAN LIANG LIAO LIE LIN LING LIU LO
LONG LOU LU LUAN LUE LUN LUO LV LVE M MA MAI MAN MANG MAO ME MEI MEN MENG MI MIAN MIAO MIE MIN MING MIU MO MOU
MU N NA NAI NAN NANG NAO NE NEI NEN NENG NG NI NIAN NIANG NIAO NIE NIN NING NIU NONG NOU NU NUAN NUE NUO NV NVE
O OU PA PAI PAN PANG PAO PEI PEN PENG PI PIAN PIAO PIE PIN PING PO POU PU QI QIA QIAN QIANG QIAO QIE QIN QING
QIONG QIU QU QUAN QUE QUI QUN R RAN RANG RAO RE REN RENG RI RONG ROU RU RUAN RUI RUN RUO SA SAI SAN SANG SAO
SE SEN SENG SHA SHAI SHAN SHANG SHAO SHE SHEI SHEN SHENG SHI SHOU SHU SHUA SHUAI SHUAN SHUANG SHUI SHUN SHUO
SI SONG SOU SU SUAN SUI SUN SUO TA TAI TAN TANG TAO TE TEI TENG TI TIAN TIAO TIE TING TONG TOU TU TUAN TUI TUN
TUO WA WAI WAN WANG WEI WEN WENG WO WU XI XIA XIAN XIANG XIAO XIE XIN XING XIONG XIU XU XUAN XUE XUN YA YAN
YANG YAO YE YI YIAO YIN YING YO YONG YOU YU YUAN YUE YUN ZA ZAI ZAN ZANG ZAO ZE ZEI ZEN ZENG ZHA ZHAI ZHAN
ZHANG ZHAO ZHE ZHEI ZHEN ZHENG ZHI ZHONG ZHOU ZHU ZHUA ZHUAI ZHUAN ZHUANG ZHUI ZHUN ZHUO ZI ZONG ZOU ZU ZUAN
ZUI ZUN ZUO""".split()

SYLLABLE_FIRST, SYLLABLE_LAST = 0x4E00, 0x9FA4


def row_name(reading):
    """A reading as a row name: toneless, upper case, u-umlaut "V", e-circumflex "E^"."""
    spelled = ""
    for c in unicodedata.normalize("NFD", reading):
        if c == "\u0308" and spelled[-1:] in ("u", "U"):
            spelled = spelled[:-1] + "v"
        elif c == "\u0302":
            spelled += "^"
        elif not unicodedata.combining(c):
            spelled += c
    return spelled.upper()


def syllable_rows(unihan_path):
    """Every character of the block under one row: kMandarin's first reading that names a row,
    else kXHC1983's; a character with neither is in no row."""
    fields = {}
    with bz2.open(unihan_path, "rt", encoding="utf-8") as lines:
        for line in lines:
            if line.startswith("#") or not line.strip():
                continue
            code, key, value = line.rstrip("\n").split("\t")
            point = int(code[2:], 16)
            if SYLLABLE_FIRST <= point <= SYLLABLE_LAST and key in ("kMandarin", "kXHC1983"):
                fields.setdefault(point, {})[key] = value
    rows = {name: [] for name in ROW_NAMES}
    for point in range(SYLLABLE_FIRST, SYLLABLE_LAST + 1):
        found = fields.get(point, {})
        for source in (found.get("kMandarin", "").split(), dictionary_readings(found.get("kXHC1983", ""))):
            names = [row_name(r) for r in source if row_name(r) in rows]
            if names:
                rows[names[0]].append(chr(point))
                break
    return rows


def write_syllable_table(unihan_path, output_path):
    rows = syllable_rows(unihan_path)
    print("characters: %d, empty rows: %s" % (sum(len(c) for c in rows.values()),
                                              " ".join(n for n in ROW_NAMES if not rows[n])))
    with open(output_path, "w", encoding="utf-8") as out:
        out.write("// Generated by tools/pinyin_table/make_pinyin_tables.py --syllable-table from\n"
                  "// Unihan_Readings.txt; do not edit.\n// clang-format off\n")
        out.write('#include "statebank/pinyin_syllable_table.h"\n\nnamespace statebank {\n\n')
        out.write("const pinyin_syllable_row pinyin_syllable_table[pinyin_syllable_count] = {\n")
        for name in ROW_NAMES:
            out.write('    {L"%s", L"%s"},\n' % (name, "".join(rows[name])))
        out.write("};\n\n}  // namespace statebank\n")


if __name__ == "__main__":
    if len(SYLLABLES) != 432 or len(ROW_NAMES) != 417:
        sys.exit("syllable tables must hold 432 and 417 syllables")
    if sys.argv[1] == "--syllable-table":
        write_syllable_table(sys.argv[2], sys.argv[3])
    else:
        main(sys.argv[1], sys.argv[2])
