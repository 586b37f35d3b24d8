// FaceRecognizer: the OpenCV engine's face template and its comparison. The template is the 128
// values the descriptor network (faces/facedescriptornet.h) gives for the face chip; two templates
// compare by their Euclidean distance, which the network learnt to keep below 0.6 for one person.
#pragma once

#include <QByteArray>

#include <vector>

class FaceRecognizer {
public:
    static constexpr int kValues = 128;
    // No descriptor value of the network comes near this; a stored one beyond it is damage.
    static constexpr float kLargestValue = 64.0f;

    using Template = std::vector<float>;

    // The Euclidean distance of two templates.
    static double Distance(const Template& a, const Template& b);

    // The stored form: "OCVF", version 3, value count, the values as little-endian floats.
    static QByteArray Save(const Template& faceTemplate);
    // Throws std::runtime_error when the bytes are no template of this version (the earlier
    // versions, texture histograms, included).
    static Template Load(const QByteArray& bytes);
};
