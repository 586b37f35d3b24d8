// TfjsWeights: the weights of a network saved in the TensorFlow.js layout: a JSON manifest (a list of
// weight groups, each naming its binary files and its weights with name, shape, dtype and an
// optional quantisation of dtype uint8 or uint16 with scale and minimum; dtype float32, or int32 read
// as values too) and the binary files
// beside it, each group's weights one after the other across its files.
#pragma once

#include <QString>

#include <string>
#include <vector>

struct TfjsWeight {
    std::string name;
    std::vector<int> shape;
    // Dequantised: byte x scale + minimum.
    std::vector<float> values;
};

class TfjsWeights {
public:
    // Limits that no network of the engine comes near: a larger file or weight is not read.
    static constexpr qint64 kLargestManifest = 4 * 1024 * 1024;
    static constexpr qint64 kLargestGroup = qint64(512) * 1024 * 1024;
    // The weights files of all groups together.
    static constexpr qint64 kLargestTotal = qint64(1024) * 1024 * 1024;
    static constexpr int kLargestRank = 6;
    static constexpr int kMostFiles = 256;

    // Reads the manifest and every binary file it names; std::runtime_error naming the file (and
    // the weight) when a file is missing, is no manifest, names a file outside its folder, gives a
    // shape, dtype or quantisation it cannot have, or when the binary files are shorter or longer
    // than the weights they hold.
    static TfjsWeights Read(const QString& manifestFile);

    size_t size() const { return m_weights.size(); }
    const std::vector<TfjsWeight>& Weights() const { return m_weights; }
    // The weight of that name, which must have that shape; std::runtime_error naming the manifest
    // and the weight otherwise.
    const TfjsWeight& Get(const std::string& name, const std::vector<int>& shape) const;

private:
    QString m_manifest;
    std::vector<TfjsWeight> m_weights;
};
