// Which paths lie in a program folder, as the installer's question of who
// runs a program of the folder compares them (Windows only).
#include "common/programa/uso_pasta_windows.hpp"

#include <gtest/gtest.h>

// Runs a table of path and folder pairs through caminho_dentro_da_pasta. The rows expect letter
// case, slash direction and a trailing separator to make no difference, and a folder to lie inside
// itself.
TEST(UsoPasta, CaminhoDentroDaPastaComoOWindowsCompara) {
    struct Caso {
        const char* caminho;
        const char* pasta;
        bool dentro;
    };
    const Caso casos[] = {
        {R"(C:\Program Files\Saldora\saldora.exe)", R"(C:\Program Files\Saldora)", true},
        {R"(C:\Program Files\Saldora\pgsql\bin\postgres.exe)", R"(C:\Program Files\Saldora)", true},
        {R"(c:\program files\SALDORA\saldora.exe)", R"(C:\Program Files\Saldora)", true},
        {R"(C:\Program Files\Saldora\saldora.exe)", R"(C:\Program Files\Saldora\)", true},
        {"C:/Program Files/Saldora/saldora.exe", R"(C:\Program Files\Saldora)", true},
        {R"(C:\Program Files\Saldora\)", R"(C:\Program Files\Saldora)", true},
        {R"(C:\Program Files\Saldora)", R"(C:\Program Files\Saldora)", true},
        {R"(C:\Program Files\Saldora)", R"(C:\Program Files\Saldora\)", true},
        {R"(C:\Dados\saldora.exe)", R"(C:\)", true},
        // A folder whose name begins with the program folder's is another.
        {R"(C:\Program Files\SaldoraX\saldora.exe)", R"(C:\Program Files\Saldora)", false},
        {R"(C:\Program Files\Saldora.exe)", R"(C:\Program Files\Saldora)", false},
        {R"(C:\Program Files\Saldora\..\Outro\saldora.exe)", R"(C:\Program Files\Saldora)", false},
        {R"(C:\Program Files)", R"(C:\Program Files\Saldora)", false},
        {R"(D:\Program Files\Saldora\saldora.exe)", R"(C:\Program Files\Saldora)", false},
        {R"(C:\Pasta Ação\saldora.exe)", R"(C:\pasta ação)", true},
        {R"(C:\Program Files\Saldora\saldora.exe)", "", false},
    };
    for (const auto& caso : casos) {
        // EXPECT_EQ lets the remaining rows run after a mismatch, and the message names the pair
        // that failed.
        EXPECT_EQ(saldora::caminho_dentro_da_pasta(caso.caminho, caso.pasta), caso.dentro)
            << caso.caminho << " em " << caso.pasta;
    }
}
