// A stable sort that uses the order its input already has (runs), so that the comparison
// behind it, which may be a costly callback, is asked as little as possible.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <utility>
#include <vector>

// Sorts v stably by less (a strict weak order), using the order v already has, so that the
// callback behind less is asked as little as possible. v is cut into runs: rising (each
// element not less than the one before) or strictly falling (turned round, which keeps the
// order of equal elements since a strictly falling run has none); a run shorter than
// kMinRun is made that long by binary insertion. Neighbouring runs are then merged, each
// merge taking the left element unless the right one is less. Which neighbours are merged
// when follows the runs' midpoints in the whole (the first binary digit at which the two
// midpoints, as fractions of the length, differ: the larger that digit, the sooner), which
// keeps the merges balanced: input made of r runs costs about n log2 r comparisons (n - 1
// for input already in order or in reverse order), any input at most about n log2 n.
// ahead(e) is told of the element e a few steps before the runs' scan or a merge compares
// it (so that what less reads of it can be fetched meanwhile).
template <class T, class Less, class Ahead> void AfxStableRunSort(std::vector<T> &vec, Less less, Ahead ahead)
{
    constexpr size_t kMinRun = 24;
    constexpr size_t kAhead = 8;
    const size_t n = vec.size();
    if (n < 2) return;
    T *const v = vec.data();

    // Whether v[i] is less than the element before it.
    auto fallsAt = [v, n, &less, &ahead](size_t i) {
        if (i + kAhead < n) ahead(v[i + kAhead]);
        return less(v[i], v[i - 1]);
    };
    // The end of the run that starts at lo, made at least kMinRun long (or to the end).
    auto runFrom = [v, n, &less, &fallsAt](size_t lo) {
        size_t hi = lo + 1;
        if (hi == n) return hi;
        if (fallsAt(hi)) {
            for (++hi; hi < n && fallsAt(hi); ++hi) {}
            std::reverse(v + lo, v + hi);
        } else {
            for (++hi; hi < n && !fallsAt(hi); ++hi) {}
        }
        for (const size_t want = std::min(n, lo + kMinRun); hi < want; ++hi) {
            // v[hi] goes after every element of [lo, hi) that is not greater.
            size_t l = lo, r = hi;
            while (l < r) {
                const size_t m = l + (r - l) / 2;
                if (less(v[hi], v[m])) r = m;
                else l = m + 1;
            }
            if (l == hi) continue;
            T x = std::move(v[hi]);
            std::move_backward(v + l, v + hi, v + hi + 1);
            v[l] = std::move(x);
        }
        return hi;
    };

    // Merges the neighbouring sorted ranges [lo, mid) and [mid, hi).
    std::vector<T> buffer;
    auto merge = [v, &buffer, &less, &ahead](size_t lo, size_t mid, size_t hi) {
        if (!less(v[mid], v[mid - 1])) return;   // already in order
        buffer.assign(std::make_move_iterator(v + lo), std::make_move_iterator(v + mid));
        const Less cmp = less;   // held here, not reached through a reference on every step
        T *left = buffer.data(), *const leftEnd = left + buffer.size();
        T *right = v + mid, *const rightEnd = v + hi, *out = v + lo;
        // Each side is told of its elements kAhead steps before it reaches them.
        for (size_t i = 0; i < kAhead && i < mid - lo; ++i) ahead(left[i]);
        for (size_t i = 0; i < kAhead && i < hi - mid; ++i) ahead(right[i]);
        while (left != leftEnd && right != rightEnd) {
            if (cmp(*right, *left)) {
                if (size_t(rightEnd - right) > kAhead) ahead(right[kAhead]);
                *out++ = std::move(*right++);
            } else {
                if (size_t(leftEnd - left) > kAhead) ahead(left[kAhead]);
                *out++ = std::move(*left++);
            }
        }
        std::move(left, leftEnd, out);
    };

    // How early the runs [s1, s1 + n1) and [s1 + n1, s1 + n1 + n2) are merged (see above).
    auto power = [n](size_t s1, size_t n1, size_t n2) {
        const unsigned long long twoN = 2ull * n;
        unsigned long long a = 2ull * s1 + n1, b = a + n1 + n2;   // twice the midpoints
        for (int p = 1;; ++p) {
            a <<= 1;
            b <<= 1;
            const bool da = a >= twoN, db = b >= twoN;
            if (da != db) return p;
            if (da) {
                a -= twoN;
                b -= twoN;
            }
        }
    };

    struct Run {
        size_t start, len;
        int power;   // of the border with the run after it
    };
    std::vector<Run> pending;
    Run cur{0, runFrom(0), 0};
    while (cur.start + cur.len < n) {
        const size_t next = cur.start + cur.len;
        const size_t nextLen = runFrom(next) - next;
        const int p = power(cur.start, cur.len, nextLen);
        while (!pending.empty() && pending.back().power > p) {
            const Run before = pending.back();
            pending.pop_back();
            merge(before.start, cur.start, cur.start + cur.len);
            cur = {before.start, before.len + cur.len, 0};
        }
        pending.push_back({cur.start, cur.len, p});
        cur = {next, nextLen, 0};
    }
    while (!pending.empty()) {
        const Run before = pending.back();
        pending.pop_back();
        merge(before.start, cur.start, cur.start + cur.len);
        cur = {before.start, before.len + cur.len, 0};
    }
}
