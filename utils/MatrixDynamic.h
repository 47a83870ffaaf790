#pragma once
// A matrix of columns x rows elements in row-major order, sized at run time.
// Element (row r, column c) lies at index r x columns + c. The texture grid keeps
// one node per cell in it; the raw colour code uses the double instance with the
// operations of MatrixOps.h.

#include <initializer_list>
#include <vector>

namespace Ombri {

// The common base of the run-time sized matrices; it holds nothing.
class MatrixBase {
public:
    virtual ~MatrixBase() = default;

protected:
    MatrixBase() = default;
    MatrixBase(const MatrixBase&) = default;
    MatrixBase& operator=(const MatrixBase&) = default;
};

template <class T>
class MatrixDynamic : public MatrixBase {
public:
    // The empty matrix: 0 rows, 0 columns, no elements.
    MatrixDynamic() = default;
    // columns x rows value-initialised elements.
    MatrixDynamic(int columns, int rows) : m_columns(columns), m_rows(rows), m_items(size_t(columns) * size_t(rows)) {}
    // columns x rows elements taken row by row from the list; missing ones are
    // value-initialised, surplus ones ignored.
    MatrixDynamic(int columns, int rows, std::initializer_list<T> rowMajor) : MatrixDynamic(columns, rows)
    {
        size_t i = 0;
        for (const T& v : rowMajor) {
            if (i == m_items.size())
                break;
            m_items[i++] = v;
        }
    }
    ~MatrixDynamic() override = default;
    MatrixDynamic(const MatrixDynamic&) = default;
    MatrixDynamic& operator=(const MatrixDynamic&) = default;
    MatrixDynamic(MatrixDynamic&& o) noexcept : m_columns(o.m_columns), m_rows(o.m_rows), m_items(std::move(o.m_items))
    {
        o.m_columns = 0;
        o.m_rows = 0;
    }
    MatrixDynamic& operator=(MatrixDynamic&& o) noexcept
    {
        m_columns = o.m_columns;
        m_rows = o.m_rows;
        m_items = std::move(o.m_items);
        o.m_columns = 0;
        o.m_rows = 0;
        o.m_items.clear();
        return *this;
    }

    int columns() const { return m_columns; }
    int rows() const { return m_rows; }
    int size() const { return int(m_items.size()); }
    bool isEmpty() const { return m_items.empty(); }
    T& at(int column, int row) { return m_items[size_t(row) * size_t(m_columns) + size_t(column)]; }
    const T& at(int column, int row) const { return m_items[size_t(row) * size_t(m_columns) + size_t(column)]; }
    // The same element addressed the mathematical way round: row first.
    T& operator()(int row, int column) { return at(column, row); }
    const T& operator()(int row, int column) const { return at(column, row); }
    T& operator[](int i) { return m_items[size_t(i)]; }
    const T& operator[](int i) const { return m_items[size_t(i)]; }
    T* data() { return m_items.data(); }
    const T* data() const { return m_items.data(); }
    typename std::vector<T>::iterator begin() { return m_items.begin(); }
    typename std::vector<T>::iterator end() { return m_items.end(); }
    typename std::vector<T>::const_iterator begin() const { return m_items.begin(); }
    typename std::vector<T>::const_iterator end() const { return m_items.end(); }

private:
    int m_columns = 0;
    int m_rows = 0;
    std::vector<T> m_items;
};

} // namespace Ombri
