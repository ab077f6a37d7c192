/* UTF-8 <-> UTF-16 conversion behind the iconv interface. A conversion stops
 * with E2BIG when the output is full, EILSEQ on a malformed sequence and
 * EINVAL on a sequence cut at the end of the input, leaving the pointers just
 * before the character it could not convert, as iconv does. */
#include "iconv.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

/* Converts text one code point at a time: iconv decodes a character from the input, encodes it for
   the output, and only then advances both pointers and both counts. iconv_open comes first, since
   it checks the pair of encodings and allocates the descriptor that iconv reads and iconv_close
   frees. The descriptor does not change after opening, so nothing carries over between calls: the
   caller must pass a cut sequence again from its first byte. */
enum codigo { UTF8, UTF16LE, UTF16BE };

struct conversor {
    enum codigo de, para;
};

/* Plain "UTF-16" means little-endian here, and a byte order mark is converted like any other
   character. Returns 0 for an unknown name. */
static int codigo_de_nome(const char* nome, enum codigo* codigo) {
    if (strcmp(nome, "UTF-8") == 0 || strcmp(nome, "utf-8") == 0) {
        *codigo = UTF8;
    } else if (strcmp(nome, "UTF-16LE") == 0 || strcmp(nome, "UTF-16") == 0) {
        *codigo = UTF16LE;
    } else if (strcmp(nome, "UTF-16BE") == 0) {
        *codigo = UTF16BE;
    } else {
        return 0;
    }
    return 1;
}

iconv_t iconv_open(const char* tocode, const char* fromcode) {
    struct conversor c;
    /* Exactly one side must be UTF-8. The two comparisons are equal when both sides are UTF-8 or
       neither is, so UTF-16LE to UTF-16BE is refused too. */
    if (!codigo_de_nome(tocode, &c.para) || !codigo_de_nome(fromcode, &c.de) ||
        (c.de == UTF8) == (c.para == UTF8)) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    struct conversor* novo = malloc(sizeof *novo);
    if (!novo) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    *novo = c;
    return novo;
}

int iconv_close(iconv_t cd) {
    free(cd);
    return 0;
}

/* Reads one code point; returns the bytes used, 0 if cut short, -1 if malformed. */
static int ler_utf8(const unsigned char* s, size_t n, unsigned long* cp) {
    int tam;
    unsigned long minimo;
    if (s[0] < 0x80) {
        *cp = s[0];
        return 1;
    } else if ((s[0] & 0xE0) == 0xC0) {
        tam = 2, *cp = s[0] & 0x1F, minimo = 0x80;
    } else if ((s[0] & 0xF0) == 0xE0) {
        tam = 3, *cp = s[0] & 0x0F, minimo = 0x800;
    } else if ((s[0] & 0xF8) == 0xF0) {
        tam = 4, *cp = s[0] & 0x07, minimo = 0x10000;
    } else {
        return -1;
    }
    for (int i = 1; i < tam; ++i) {
        /* The length is checked byte by byte, so a bad byte is reported before a missing one: E2
           41 is malformed, while E2 82 is cut short. */
        if ((size_t)i >= n) {
            return 0;
        }
        if ((s[i] & 0xC0) != 0x80) {
            return -1;
        }
        *cp = (*cp << 6) | (s[i] & 0x3F);
    }
    /* Refuses overlong forms, values past Unicode's end and surrogates. C0 80, for example,
       decodes to 0, below the two-byte minimum of 0x80. */
    if (*cp < minimo || *cp > 0x10FFFF || (*cp >= 0xD800 && *cp <= 0xDFFF)) {
        return -1;
    }
    return tam;
}

static unsigned ler_unidade(const unsigned char* s, enum codigo c) {
    return c == UTF16LE ? (unsigned)(s[0] | (s[1] << 8)) : (unsigned)((s[0] << 8) | s[1]);
}

static void escrever_unidade(unsigned char* s, unsigned u, enum codigo c) {
    s[c == UTF16LE ? 0 : 1] = (unsigned char)(u & 0xFF);
    s[c == UTF16LE ? 1 : 0] = (unsigned char)(u >> 8);
}

/* Reads one code point of UTF-16; same returns as ler_utf8. */
static int ler_utf16(const unsigned char* s, size_t n, enum codigo c, unsigned long* cp) {
    if (n < 2) {
        return 0;
    }
    unsigned u = ler_unidade(s, c);
    if (u >= 0xDC00 && u <= 0xDFFF) {
        return -1;
    }
    if (u < 0xD800 || u > 0xDBFF) {
        *cp = u;
        return 2;
    }
    if (n < 4) {
        return 0;
    }
    /* Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10 | 0x200) =
       0x1F600. */
    unsigned baixo = ler_unidade(s + 2, c);
    if (baixo < 0xDC00 || baixo > 0xDFFF) {
        return -1;
    }
    *cp = 0x10000 + (((unsigned long)(u - 0xD800) << 10) | (baixo - 0xDC00));
    return 4;
}

/* Writes one code point; returns the bytes written, 0 if it does not fit. */
static size_t escrever(unsigned char* s, size_t n, enum codigo c, unsigned long cp) {
    if (c == UTF8) {
        size_t tam = cp < 0x80 ? 1 : cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
        if (tam > n) {
            return 0;
        }
        static const unsigned char marca[] = {0, 0, 0xC0, 0xE0, 0xF0};
        /* Fills from the last byte back, taking six bits each time, so the lead byte gets what
           remains: 0x20AC gives AC, then 82, then E0 | 2 = E2. */
        for (size_t i = tam - 1; i > 0; --i) {
            s[i] = (unsigned char)(0x80 | (cp & 0x3F));
            cp >>= 6;
        }
        s[0] = (unsigned char)(tam == 1 ? cp : (marca[tam] | cp));
        return tam;
    }
    if (cp < 0x10000) {
        if (n < 2) {
            return 0;
        }
        escrever_unidade(s, (unsigned)cp, c);
        return 2;
    }
    if (n < 4) {
        return 0;
    }
    cp -= 0x10000;
    escrever_unidade(s, (unsigned)(0xD800 + (cp >> 10)), c);
    escrever_unidade(s + 2, (unsigned)(0xDC00 + (cp & 0x3FF)), c);
    return 4;
}

size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft) {
    const struct conversor* c = cd;
    /* A call without input asks iconv to reset its state; there is none to reset. */
    if (!inbuf || !*inbuf) {
        return 0;
    }
    while (*inbytesleft > 0) {
        const unsigned char* ent = (const unsigned char*)*inbuf;
        unsigned long cp = 0;
        int lidos = c->de == UTF8 ? ler_utf8(ent, *inbytesleft, &cp)
                                  : ler_utf16(ent, *inbytesleft, c->de, &cp);
        if (lidos <= 0) {
            errno = lidos == 0 ? EINVAL : EILSEQ;
            return (size_t)-1;
        }
        size_t escritos = escrever((unsigned char*)*outbuf, *outbytesleft, c->para, cp);
        if (escritos == 0) {
            /* Nothing has been advanced for this character yet, so the caller can retry it with
               more room. */
            errno = E2BIG;
            return (size_t)-1;
        }
        *inbuf += lidos;
        *inbytesleft -= (size_t)lidos;
        *outbuf += escritos;
        *outbytesleft -= escritos;
    }
    return 0;
}
