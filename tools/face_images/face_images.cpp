// Draws the emoticon catalogue from the glyphs of Debian's fonts-noto-color-emoji: one 48 x 48
// PNG per emoticon ("face_<id>.png"), the catalogue face.json and the language texts of the
// emoticons (group "sys_default_face"). The output is committed; remake it with (one line):
//
//   QT_QPA_PLATFORM=offscreen build/tools/face_images/face_images resources/data/face
//       resources/language/2052/talkpane_face.xml
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include "private_runtime_folder.h"
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <cstdio>

namespace {

struct Face {
    char32_t glyph;
    const char* text;  // UTF-8
};

// In catalogue order; the id is the index.
constexpr Face kFaces[] = {
    {0x1F600, "[大笑]"},     {0x1F603, "[开心]"},   {0x1F604, "[哈哈]"},   {0x1F601, "[呲牙]"},
    {0x1F606, "[笑眯眯]"},   {0x1F605, "[汗笑]"},   {0x1F602, "[笑哭]"},   {0x1F923, "[打滚笑]"},
    {0x1F642, "[微笑]"},     {0x1F643, "[倒脸]"},   {0x1F609, "[眨眼]"},   {0x1F60A, "[害羞]"},
    {0x1F607, "[天使]"},     {0x1F970, "[爱心脸]"}, {0x1F60D, "[色]"},     {0x1F929, "[星星眼]"},
    {0x1F618, "[飞吻]"},     {0x1F617, "[亲亲]"},   {0x1F61A, "[闭眼亲]"}, {0x1F60B, "[好吃]"},
    {0x1F61B, "[吐舌]"},     {0x1F61C, "[调皮]"},   {0x1F92A, "[疯狂]"},   {0x1F61D, "[鬼脸]"},
    {0x1F911, "[发财]"},     {0x1F917, "[拥抱]"},   {0x1F92D, "[捂嘴笑]"}, {0x1F92B, "[嘘]"},
    {0x1F914, "[思考]"},     {0x1F910, "[闭嘴]"},   {0x1F928, "[怀疑]"},   {0x1F610, "[无语]"},
    {0x1F611, "[面无表情]"}, {0x1F636, "[沉默]"},   {0x1F60F, "[得意]"},   {0x1F612, "[不屑]"},
    {0x1F644, "[白眼]"},     {0x1F62C, "[尴尬]"},   {0x1F925, "[撒谎]"},   {0x1F60C, "[安心]"},
    {0x1F614, "[失落]"},     {0x1F62A, "[困]"},     {0x1F924, "[流口水]"}, {0x1F634, "[睡]"},
    {0x1F637, "[口罩]"},     {0x1F912, "[发烧]"},   {0x1F915, "[受伤]"},   {0x1F922, "[恶心]"},
    {0x1F92E, "[吐]"},       {0x1F927, "[喷嚏]"},   {0x1F975, "[热]"},     {0x1F976, "[冷]"},
    {0x1F974, "[晕乎]"},     {0x1F635, "[晕]"},     {0x1F92F, "[爆炸]"},   {0x1F920, "[牛仔]"},
    {0x1F973, "[庆祝]"},     {0x1F60E, "[酷]"},     {0x1F913, "[书呆子]"}, {0x1F9D0, "[单片镜]"},
    {0x1F615, "[困惑]"},     {0x1F61F, "[担心]"},   {0x1F641, "[不开心]"}, {0x1F62E, "[惊讶]"},
    {0x1F62F, "[吃惊]"},     {0x1F632, "[震惊]"},   {0x1F633, "[脸红]"},   {0x1F97A, "[可怜]"},
    {0x1F626, "[皱眉]"},     {0x1F627, "[苦恼]"},   {0x1F628, "[害怕]"},   {0x1F630, "[冷汗]"},
    {0x1F625, "[难过]"},     {0x1F622, "[流泪]"},   {0x1F62D, "[大哭]"},   {0x1F631, "[惊恐]"},
    {0x1F616, "[纠结]"},     {0x1F623, "[坚持]"},   {0x1F61E, "[失望]"},   {0x1F613, "[汗]"},
    {0x1F629, "[疲惫]"},     {0x1F62B, "[累]"},     {0x1F971, "[哈欠]"},   {0x1F624, "[哼]"},
    {0x1F621, "[生气]"},     {0x1F620, "[怒]"},     {0x1F92C, "[骂]"},     {0x1F608, "[坏笑]"},
    {0x1F480, "[骷髅]"},     {0x1F4A9, "[便便]"},   {0x1F44D, "[赞]"},     {0x1F44E, "[踩]"},
    {0x1F44F, "[鼓掌]"},     {0x1F64F, "[拜托]"},   {0x1F91D, "[握手]"},   {0x1F4AA, "[加油]"},
    {0x1F44C, "[好的]"},     {0x2764, "[爱心]"},    {0x1F494, "[心碎]"},   {0x1F339, "[玫瑰]"},
};

constexpr int kSide = 48;

bool draw(const QFont& font, char32_t glyph, const QString& path) {
    QImage image(kSide, kSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setFont(font);
    painter.drawText(QRect(0, 0, kSide, kSide), Qt::AlignCenter, QString::fromUcs4(&glyph, 1));
    painter.end();
    return image.save(path, "PNG");
}

QString xml_escape(QString text) {
    return text.replace('&', "&amp;").replace('<', "&lt;").replace('>', "&gt;");
}

}  // namespace

int main(int argc, char** argv) {
    const PrivateRuntimeFolder runtime;
    QGuiApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: face_images <face folder> <language file>\n");
        return 2;
    }
    if (!QFontDatabase::families().contains("Noto Color Emoji")) {
        std::fprintf(stderr, "the font Noto Color Emoji (fonts-noto-color-emoji) is not installed\n");
        return 1;
    }
    QFont font("Noto Color Emoji");
    font.setPixelSize(40);
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) return 1;

    QString json = "[\n";
    QString texts =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Language>\n  <Group name=\"sys_default_face\">\n";
    const int count = static_cast<int>(std::size(kFaces));
    for (int id = 0; id < count; ++id) {
        const QString file = QString("face_%1.png").arg(id);
        if (!draw(font, kFaces[id].glyph, folder.filePath(file))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
            return 1;
        }
        json +=
            QString("  {\"id\": %1, \"file\": \"%2\"}%3\n").arg(id).arg(file).arg(id + 1 < count ? "," : "");
        texts += QString("    <String key=\"face_%1\">%2</String>\n")
                     .arg(id)
                     .arg(xml_escape(QString::fromUtf8(kFaces[id].text)));
    }
    json += "]\n";
    texts += "    <String key=\"undefine\">[表情]</String>\n  </Group>\n</Language>\n";

    QFile catalogue(folder.filePath("face.json"));
    QFile language(QString::fromLocal8Bit(argv[2]));
    if (!catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !language.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 1;
    catalogue.write(json.toUtf8());
    language.write(texts.toUtf8());
    return 0;
}
