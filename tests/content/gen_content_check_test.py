#!/usr/bin/env python3
"""scripts/gen-content --check against a freshly written pack, then against copies of it with
one file changed, removed or added: each fault is found and named, other scripts' files are not."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'gen-content')


def run(*args):
    return subprocess.run([sys.executable, '-B', SCRIPT, *args], capture_output=True, text=True)


def append(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'ab') as f:
        f.write(data)


def flip_last_byte(path):
    with open(path, 'rb') as f:
        data = bytearray(f.read())
    data[-1] ^= 1
    with open(path, 'wb') as f:
        f.write(data)


class CheckTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix='gen-content-test-')
        cls.pack = os.path.join(cls.root, 'pack')
        written = run('--resources', cls.pack)
        assert written.returncode == 0, written.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def copy(self):
        folder = tempfile.mkdtemp(dir=self.root)
        shutil.rmtree(folder)
        shutil.copytree(self.pack, folder)
        return folder

    def test_written_pack_passes(self):
        result = run('--check', '--resources', self.pack)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_drift_is_found_and_named(self):
        cases = [
            ('a table edited by hand', 'Tables/item.json', flip_last_byte, 'differs'),
            ('a wave script edited by hand', 'waves/stage_01.txt', lambda p: append(p, b'90,USEMAGNET\n'),
             'differs'),
            ('a binary map piece changed', 'map/map_01.bytes', flip_last_byte, 'differs'),
            ('a placeholder sound removed', 'Sounds/sfx/bombacq.wav', os.remove, 'missing'),
            ('a table added by hand', 'Tables/extra.json', lambda p: append(p, b'{}\n'), 'is not written'),
            ('an effect template added by hand', 'fx/spark.json', lambda p: append(p, b'{}\n'), 'is not written'),
        ]
        for what, path, fault, words in cases:
            with self.subTest(what):
                pack = self.copy()
                fault(os.path.join(pack, path))
                result = run('--check', '--resources', pack)
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn('%s %s' % (path, words), result.stdout)

    def test_files_of_other_scripts_are_left_alone(self):
        pack = self.copy()
        append(os.path.join(pack, 'Sounds/sfx/buttonselect.wav'), b'RIFF')
        append(os.path.join(pack, 'shaders/Lit.shader'), b'// shader\n')
        append(os.path.join(pack, 'materials/Invert.json'), b'{}\n')
        result = run('--check', '--resources', pack)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)


if __name__ == '__main__':
    unittest.main()
