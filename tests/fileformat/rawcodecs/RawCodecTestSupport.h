#pragma once
// Runs a raw codec over bytes in memory, row by row, and records what each row
// gave and where the stream stood after it.

#include <QBuffer>
#include <QByteArray>

#include <functional>
#include <memory>
#include <vector>

#include "fileformat/BaseCodec.h"
#include "fileformat/BaseReadWrite.h"
#include "tests/fileformat/rawcodecs/RawEncoders.h"

namespace OmbriTest {

using CodecFactory = std::function<std::shared_ptr<Ombri::Document::FileFormat::Codecs::BaseCodec>(
    Ombri::Document::FileFormat::BaseReadWrite*)>;

struct RowRun {
    RawEnc::Rows rows;              // the samples of each row (as far as decoded)
    std::vector<int64_t> counts;    // what DecodeRow returned
    std::vector<int64_t> positions; // stream position after each row
    bool wrotePast = false;         // a row wrote past its count
};

inline RowRun RunRows(const RawEnc::Bytes& data, unsigned short order, const std::vector<int>& lengths,
                      const CodecFactory& make, bool resetFirst = false, bool resetBetween = false)
{
    QByteArray bytes(reinterpret_cast<const char*>(data.data()), int(data.size()));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    Ombri::Document::FileFormat::BaseReadWrite stream(&buffer, order);
    std::shared_ptr<Ombri::Document::FileFormat::Codecs::BaseCodec> codec = make(&stream);
    stream.SetCodec(codec);
    if (resetFirst)
        codec->Reset();
    RowRun run;
    for (int n : lengths) {
        if (resetBetween && !run.counts.empty())
            codec->Reset();
        RawEnc::Row row(size_t(std::max(n, 0)) + 1, 0xBEEF);
        const int64_t got = stream.ReadDecoded(row.data(), unsigned(n));
        run.wrotePast = run.wrotePast || row.back() != 0xBEEF;
        row.resize(size_t(std::max(n, 0)));
        run.rows.push_back(row);
        run.counts.push_back(got);
        run.positions.push_back(stream.Position());
    }
    return run;
}

} // namespace OmbriTest
