#pragma once
// A matrix of columns x rows elements in row-major order, sized at run time.

#include <vector>

namespace Ombri {

template <class T>
class MatrixDynamic {
public:
    MatrixDynamic() = default;
    MatrixDynamic(int columns, int rows) : m_columns(columns), m_rows(rows), m_items(size_t(columns) * size_t(rows)) {}
    virtual ~MatrixDynamic() = default;
    MatrixDynamic(MatrixDynamic&&) = default;
    MatrixDynamic& operator=(MatrixDynamic&&) = default;

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    T& at(int column, int row) { return m_items[size_t(row) * size_t(m_columns) + size_t(column)]; }
    const T& at(int column, int row) const { return m_items[size_t(row) * size_t(m_columns) + size_t(column)]; }
    T& operator[](int i) { return m_items[size_t(i)]; }
    const T& operator[](int i) const { return m_items[size_t(i)]; }
    typename std::vector<T>::iterator begin() { return m_items.begin(); }
    typename std::vector<T>::iterator end() { return m_items.end(); }

private:
    int m_columns = 0;
    int m_rows = 0;
    std::vector<T> m_items;
};

} // namespace Ombri
