#!/usr/bin/env python3
"""Writes the pinyin tables of the SDK's database layer from Debian's unicode-data Unihan readings.

Remake the committed table with:
    python3 tools/pinyin_table/make_pinyin_tables.py \
        /usr/share/unicode/Unihan_Readings.txt.bz2 sdk/database/src/pinyin_tables.cpp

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


if __name__ == "__main__":
    if len(SYLLABLES) != 432:
        sys.exit("syllable table must hold 432 syllables")
    main(sys.argv[1], sys.argv[2])
