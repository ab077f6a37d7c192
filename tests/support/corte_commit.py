#!/usr/bin/python3
"""A loopback relay in front of the test PostgreSQL server that cuts
connections at their COMMIT, as a network or a server that fails at that
moment does:

    corte_commit.py --servidor PORTA --porta PORTA [--depois P] [--antes P]
                    [--semente N] --fim ARQUIVO

Every connection is relayed whole both ways, except that when a client sends
the statement "commit" (libpq's Parse of an unnamed statement), with
probability --antes the relay closes both sides without passing it on (the
server never sees the COMMIT and rolls back), and with probability --depois
it passes the COMMIT on and closes both sides at once (the server commits,
and its answer goes nowhere). It refuses TLS (and GSS encryption) itself,
as a server without them does, so that it can read the statements: clients
reach it with sem_tls. Ends once ARQUIVO exists, printing
"antes N depois M": how many commits it cut each way.
"""
import argparse
import os
import random
import select
import socket
import struct
import threading
import time

COMMIT = b"\0commit\0"


# The codes of the requests for TLS and for GSS encryption.
PEDIDOS_CIFRA = (80877103, 80877104)


def ler(lado, tamanho):
    """Exactly TAMANHO bytes from LADO, or fewer when it closes."""
    dados = b""
    while len(dados) < tamanho:
        pedaco = lado.recv(tamanho - len(dados))
        if not pedaco:
            break
        dados += pedaco
    return dados


def recusar_cifra(cliente, servidor):
    """Answers the client's requests for encryption with "N" and passes its
    startup message on; False when the client went away first."""
    while True:
        cabecalho = ler(cliente, 8)
        if len(cabecalho) < 8:
            return False
        tamanho, codigo = struct.unpack("!ii", cabecalho)
        if tamanho == 8 and codigo in PEDIDOS_CIFRA:
            cliente.sendall(b"N")
            continue
        servidor.sendall(cabecalho + ler(cliente, tamanho - 8))
        return True


def relayar(cliente, servidor, decidir, contagem, trava):
    try:
        if not recusar_cifra(cliente, servidor):
            return
        while True:
            prontos, _, _ = select.select([cliente, servidor], [], [], 0.1)
            if cliente in prontos:
                dados = cliente.recv(65536)
                if not dados:
                    return
                corte = decidir() if COMMIT in dados else None
                if corte == "antes":
                    with trava:
                        contagem["antes"] += 1
                    return
                servidor.sendall(dados)
                if corte == "depois":
                    with trava:
                        contagem["depois"] += 1
                    return
            if servidor in prontos:
                dados = servidor.recv(65536)
                if not dados:
                    return
                cliente.sendall(dados)
    except OSError:
        return
    finally:
        for lado in (cliente, servidor):
            try:
                lado.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            lado.close()


def main():
    argumentos = argparse.ArgumentParser()
    argumentos.add_argument("--servidor", type=int, required=True)
    argumentos.add_argument("--porta", type=int, required=True)
    argumentos.add_argument("--depois", type=float, default=0.0)
    argumentos.add_argument("--antes", type=float, default=0.0)
    argumentos.add_argument("--semente", type=int, default=1)
    argumentos.add_argument("--fim", required=True)
    opcoes = argumentos.parse_args()

    sorteio = random.Random(opcoes.semente)
    trava = threading.Lock()
    contagem = {"antes": 0, "depois": 0}

    def decidir():
        with trava:
            r = sorteio.random()
        if r < opcoes.antes:
            return "antes"
        if r < opcoes.antes + opcoes.depois:
            return "depois"
        return None

    ouvinte = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    ouvinte.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    ouvinte.bind(("127.0.0.1", opcoes.porta))
    ouvinte.listen(64)
    ouvinte.settimeout(0.1)
    while not os.path.exists(opcoes.fim):
        try:
            cliente, _ = ouvinte.accept()
        except socket.timeout:
            continue
        try:
            servidor = socket.create_connection(("127.0.0.1", opcoes.servidor))
        except OSError:
            cliente.close()
            continue
        threading.Thread(target=relayar, args=(cliente, servidor, decidir, contagem, trava),
                         daemon=True).start()
    time.sleep(0.2)
    print("antes %d depois %d" % (contagem["antes"], contagem["depois"]), flush=True)


if __name__ == "__main__":
    main()
