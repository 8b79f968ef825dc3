/*
 * Checks that QtSound::play returns true for a valid wave file with an output present, and false
 * when the file is unusable or there is no output. waveBytes builds the valid file in memory,
 * writeFile stores it and the broken variants in m_dir, and a callback tells QtSound whether an
 * output exists.
 */
#include "platform/QtSound.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace platform;

namespace {

// A short, valid 8 kHz mono 8-bit wave file.
QByteArray waveBytes()
{
    // 0x80 is the zero level of unsigned 8-bit PCM, so this is silence; 800 samples at 8000 per
    // second last 0.1 seconds.
    const QByteArray samples(800, char(0x80));
    QByteArray out;
    // Wave fields are little-endian: 8000 is 0x1F40 and is written as 40 1F 00 00.
    auto u32 = [&out](quint32 v) {
        for (int i = 0; i < 4; ++i)
            out.append(char((v >> (8 * i)) & 0xFF));
    };
    auto u16 = [&out](quint16 v) {
        out.append(char(v & 0xFF));
        out.append(char(v >> 8));
    };
    out += "RIFF";
    // The RIFF size leaves out the first 8 bytes: 44 header bytes minus 8 is 36, plus 800 samples
    // gives 836.
    u32(36 + samples.size());
    out += "WAVEfmt ";
    u32(16);
    u16(1);    // PCM
    u16(1);    // mono
    u32(8000); // sample rate
    u32(8000); // byte rate
    u16(1);    // block align
    u16(8);    // bits
    out += "data";
    u32(samples.size());
    return out + samples;
}

} // namespace

class TstSound : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    QString writeFile(const QString &name, const QByteArray &content)
    {
        QFile file(m_dir.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return {};
        // Returning destroys file, which flushes and closes it before the caller uses the name.
        return file.fileName();
    }

private slots:
    void silentWhenNothingToPlay_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("output");
        QTest::addColumn<bool>("plays");
        const QString wave = writeFile(u"geburtstag.wav"_qs, waveBytes());
        QVERIFY(!wave.isEmpty());
        QTest::newRow("wave with output") << wave << true << true;
        QTest::newRow("wave without output") << wave << false << false;
        QTest::newRow("missing file") << m_dir.filePath(u"fehlt.wav"_qs) << true << false;
        QTest::newRow("empty name") << QString() << true << false;
        QTest::newRow("folder") << m_dir.path() << true << false;
        // Starts with RIFF but has AVI where WAVE belongs, so a check of the first four bytes
        // alone would accept it.
        QTest::newRow("not a wave") << writeFile(u"text.wav"_qs, "RIFF0000AVI LIST") << true << false;
        QTest::newRow("too short") << writeFile(u"kurz.wav"_qs, "RIFF") << true << false;
    }

    void silentWhenNothingToPlay()
    {
        QFETCH(QString, file);
        QFETCH(bool, output);
        QFETCH(bool, plays);
        QtSound sound([output] { return output; });
        QCOMPARE(sound.play(file), plays);
        QCOMPARE(sound.play(file), plays); // again, replacing the first
    }
};

QTEST_MAIN(TstSound)
#include "tst_sound.moc"
