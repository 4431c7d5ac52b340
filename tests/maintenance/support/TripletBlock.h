// Builds information blocks (triplet lists) for tests, written straight
// from the format: a big-endian 16-bit count, then per triplet a big-endian
// 16-bit id, a length byte and the value, most significant byte first.
#pragma once

#include <cstdint>
#include <vector>

class TripletBlock {
public:
    // The value in `length` bytes, big-endian.
    TripletBlock& Add(int id, std::uint32_t value, int length = 1)
    {
        m_triplets.push_back(static_cast<unsigned char>(id >> 8));
        m_triplets.push_back(static_cast<unsigned char>(id));
        m_triplets.push_back(static_cast<unsigned char>(length));
        for (int i = length - 1; i >= 0; --i)
            m_triplets.push_back(i >= 4 ? 0 : static_cast<unsigned char>(value >> (8 * i)));
        ++m_count;
        return *this;
    }
    std::vector<unsigned char> Bytes() const
    {
        std::vector<unsigned char> b = {static_cast<unsigned char>(m_count >> 8),
                                        static_cast<unsigned char>(m_count)};
        b.insert(b.end(), m_triplets.begin(), m_triplets.end());
        return b;
    }

private:
    int m_count = 0;
    std::vector<unsigned char> m_triplets;
};
