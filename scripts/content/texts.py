"""Translations of every visible text: English key -> (KR, CN_T, CN_S, VN)."""

TEXTS = {
    # Buttons, labels and messages of the program.
    "Start": ("시작", "開始", "开始", "Bắt đầu"),
    "Try Again": ("다시 시도", "再試一次", "再试一次", "Thử lại"),
    "OK": ("확인", "確定", "确定", "OK"),
    "YES": ("예", "是", "是", "CÓ"),
    "NO": ("아니요", "否", "否", "KHÔNG"),
    "CLAIM": ("받기", "領取", "领取", "NHẬN"),
    "CLAIMED": ("받음", "已領取", "已领取", "ĐÃ NHẬN"),
    "GOLD": ("골드", "金幣", "金币", "VÀNG"),
    "GEM": ("보석", "寶石", "宝石", "ĐÁ QUÝ"),
    "Gems": ("보석", "寶石", "宝石", "Đá quý"),
    "Gold": ("골드", "金幣", "金币", "Vàng"),
    "MAX": ("최대", "最大", "最大", "TỐI ĐA"),
    "MAX LV": ("최대 레벨", "最高等級", "最高等级", "CẤP TỐI ĐA"),
    "EQUIPPED": ("장착 중", "已裝備", "已装备", "ĐÃ TRANG BỊ"),
    "Unequip": ("해제", "卸下", "卸下", "Tháo ra"),
    "Version:": ("버전:", "版本：", "版本：", "Phiên bản:"),
    "Player ID": ("플레이어 ID", "玩家 ID", "玩家 ID", "ID người chơi"),
    "Language": ("언어", "語言", "语言", "Ngôn ngữ"),
    "English": ("영어", "英文", "英文", "Tiếng Anh"),
    "Music": ("음악", "音樂", "音乐", "Âm nhạc"),
    "Sound": ("효과음", "音效", "音效", "Âm thanh"),
    "Vibration": ("진동", "震動", "震动", "Rung"),
    "On": ("켜기", "開", "开", "Bật"),
    "Off": ("끄기", "關", "关", "Tắt"),
    "Setting": ("설정", "設定", "设置", "Cài đặt"),
    "Terms of Service": ("서비스 약관", "服務條款", "服务条款", "Điều khoản dịch vụ"),
    "Privacy Policy": ("개인정보 처리방침", "隱私權政策", "隐私政策", "Chính sách bảo mật"),
    "GUEST ACCOUNT": ("게스트 계정", "訪客帳號", "游客账号", "TÀI KHOẢN KHÁCH"),
    "Copy": ("복사", "複製", "复制", "Sao chép"),
    "You need <1> more <0>": ("<0>이(가) <1>개 더 필요합니다", "還需要 <1> 個<0>", "还需要 <1> 个<0>", "Bạn cần thêm <1> <0>"),
    "NOT ENOUGH <0>!": ("<0>이(가) 부족합니다!", "<0>不足！", "<0>不足！", "KHÔNG ĐỦ <0>!"),
    "<0> INSUFFICIENT": ("<0> 부족", "<0>不足", "<0>不足", "THIẾU <0>"),
    "GET <0> HERE": ("여기서 <0> 획득", "在此獲得<0>", "在此获得<0>", "NHẬN <0> TẠI ĐÂY"),
    "STAGE<0>": ("스테이지<0>", "關卡<0>", "关卡<0>", "MÀN<0>"),
    "STAGE": ("스테이지", "關卡", "关卡", "MÀN"),
    "DAY<0>": ("<0>일차", "第<0>天", "第<0>天", "NGÀY<0>"),
    "Recovers HP": ("체력을 회복합니다", "恢復生命值", "恢复生命值", "Hồi máu"),
    "Meat": ("고기", "肉", "肉", "Thịt"),
    "HP": ("체력", "生命", "生命", "Máu"),
    "ATK": ("공격력", "攻擊", "攻击", "Tấn công"),
    "FREE TIMER: <0>H <1>M": ("무료까지: <0>시간 <1>분", "免費倒數：<0>時<1>分", "免费倒计时：<0>时<1>分", "MIỄN PHÍ SAU: <0>G <1>P"),
    "FREE TIMER: <0>D <1>H": ("무료까지: <0>일 <1>시간", "免費倒數：<0>天<1>時", "免费倒计时：<0>天<1>时", "MIỄN PHÍ SAU: <0>N <1>G"),
    "Clear": ("클리어", "通關", "通关", "Hoàn thành"),
    "BEST:": ("최고:", "最佳：", "最佳：", "TỐT NHẤT:"),
    "Longest Survived:": ("최장 생존:", "最長存活：", "最长存活：", "Sống sót lâu nhất:"),
    "All": ("전체", "全部", "全部", "Tất cả"),
    "Acquire <0> Gold": ("<0> 골드 획득", "獲得 <0> 金幣", "获得 <0> 金币", "Nhận <0> vàng"),
    "<0>% value": ("<0>% 수치", "<0>% 數值", "<0>% 数值", "Giá trị <0>%"),
    "You are trying to merge S Grade equipment. Are you sure you want to continue?": (
        "S 등급 장비를 합성하려고 합니다. 계속하시겠습니까?", "你正要合成 S 級裝備，確定要繼續嗎？",
        "你正要合成 S 级装备，确定要继续吗？", "Bạn sắp hợp nhất trang bị hạng S. Bạn có chắc muốn tiếp tục?"),
    "WEEKLY QUEST": ("주간 퀘스트", "每週任務", "每周任务", "NHIỆM VỤ TUẦN"),
    "DAILY QUEST": ("일일 퀘스트", "每日任務", "每日任务", "NHIỆM VỤ NGÀY"),
    "ACHIEVEMENTS": ("업적", "成就", "成就", "THÀNH TỰU"),
    "WARNING": ("경고", "警告", "警告", "CẢNH BÁO"),
    "Warning": ("경고", "警告", "警告", "Cảnh báo"),
    "UPDATE": ("업데이트", "更新", "更新", "CẬP NHẬT"),
    "UPDATE LATEST VERSION": ("최신 버전으로 업데이트", "更新至最新版本", "更新至最新版本", "CẬP NHẬT PHIÊN BẢN MỚI NHẤT"),
    "Press the button below to update the latest version of the app.": (
        "아래 버튼을 눌러 앱을 최신 버전으로 업데이트하세요.", "請按下方按鈕將應用程式更新至最新版本。",
        "请按下方按钮将应用更新至最新版本。", "Nhấn nút bên dưới để cập nhật ứng dụng lên phiên bản mới nhất."),
    "Restart": ("재시작", "重新開始", "重新开始", "Khởi động lại"),
    "Restart the app to synchronize to the latest version.": (
        "최신 버전과 동기화하려면 앱을 다시 시작하세요.", "請重新啟動應用程式以同步至最新版本。",
        "请重新启动应用以同步至最新版本。", "Hãy khởi động lại ứng dụng để đồng bộ phiên bản mới nhất."),
    "Tap to claim rewards": ("터치하여 보상 받기", "點擊領取獎勵", "点击领取奖励", "Chạm để nhận thưởng"),
    "THIS GAME WILL\nYIELD NO REWARDS.\n\nDO YOU WANT TO\nGO BACK TO HOME?": (
        "이번 게임은\n보상이 없습니다.\n\n홈으로\n돌아가시겠습니까?", "本局遊戲\n將不會獲得獎勵。\n\n確定要\n返回主頁嗎？",
        "本局游戏\n将不会获得奖励。\n\n确定要\n返回主页吗？", "TRẬN NÀY SẼ\nKHÔNG CÓ PHẦN THƯỞNG.\n\nBẠN CÓ MUỐN\nVỀ TRANG CHỦ?"),
    "Substitute Material": ("대체 재료", "替代材料", "替代材料", "Nguyên liệu thay thế"),
    "SUCCESS!": ("성공!", "成功！", "成功！", "THÀNH CÔNG!"),
    "Rewards": ("보상", "獎勵", "奖励", "Phần thưởng"),
    "Required resources:": ("필요 자원:", "所需資源：", "所需资源：", "Tài nguyên cần:"),
    "Remaining Chances: <0>": ("남은 기회: <0>", "剩餘機會：<0>", "剩余机会：<0>", "Lượt còn lại: <0>"),
    "REFRESH": ("새로고침", "重新整理", "刷新", "LÀM MỚI"),
    "Purchase Energy": ("에너지 구매", "購買體力", "购买体力", "Mua năng lượng"),
    "PACKAGE": ("패키지", "禮包", "礼包", "GÓI"),
    "OK (Free 1/1)": ("확인 (무료 1/1)", "確定（免費 1/1）", "确定（免费 1/1）", "OK (Miễn phí 1/1)"),
    "NETWORK ERROR": ("네트워크 오류", "網路錯誤", "网络错误", "LỖI MẠNG"),
    "Unable to connect to the Internet. Please check your connection status and try again.": (
        "인터넷에 연결할 수 없습니다. 연결 상태를 확인한 후 다시 시도하세요.", "無法連線到網際網路。請檢查連線狀態後再試一次。",
        "无法连接到互联网。请检查连接状态后重试。",
        "Không thể kết nối Internet. Vui lòng kiểm tra kết nối và thử lại."),
    "All game data may be deleted if you delete a game or change devices when you sign in as a guest. "
    "To keep your game data safe, we suggest you to sign in with your Play Games account.": (
        "게스트로 로그인하면 게임을 삭제하거나 기기를 변경할 때 모든 게임 데이터가 삭제될 수 있습니다. "
        "게임 데이터를 안전하게 지키려면 Play 게임즈 계정으로 로그인하세요.",
        "以訪客身分登入時，若刪除遊戲或更換裝置，所有遊戲資料可能會被刪除。為保障遊戲資料安全，建議使用 Play 遊戲帳號登入。",
        "以游客身份登录时，如果删除游戏或更换设备，所有游戏数据可能会被删除。为保障游戏数据安全，建议使用 Play 游戏账号登录。",
        "Khi đăng nhập với tư cách khách, mọi dữ liệu trò chơi có thể bị xóa nếu bạn xóa trò chơi hoặc đổi thiết bị. "
        "Để giữ dữ liệu an toàn, hãy đăng nhập bằng tài khoản Play Games."),
    "Max <0>h Patrol": ("최대 <0>시간 순찰", "最多巡邏 <0> 小時", "最多巡逻 <0> 小时", "Tuần tra tối đa <0> giờ"),
    "<0>HRS OF PATROL": ("<0>시간 순찰", "<0>小時巡邏", "<0>小时巡逻", "<0> GIỜ TUẦN TRA"),
    "MERGE": ("합성", "合成", "合成", "HỢP NHẤT"),
    "Merge Fail": ("합성 실패", "合成失敗", "合成失败", "Hợp nhất thất bại"),
    "Level Up": ("레벨 업", "升級", "升级", "Lên cấp"),
    "Level Down": ("레벨 다운", "降級", "降级", "Hạ cấp"),
    "Downgrade": ("등급 하락", "降階", "降阶", "Hạ bậc"),
    "HaHa That was funny!\nI'll let you go this time": (
        "하하 재미있었어!\n이번엔 보내주지", "哈哈，真有趣！\n這次就放過你", "哈哈，真有趣！\n这次就放过你",
        "Haha vui đấy!\nLần này ta tha cho ngươi"),
    "Equipment is at its lowest level": ("장비가 최저 레벨입니다", "裝備已是最低等級", "装备已是最低等级", "Trang bị đã ở cấp thấp nhất"),
    "Equipment is at its lowest grade": ("장비가 최저 등급입니다", "裝備已是最低品階", "装备已是最低品阶", "Trang bị đã ở bậc thấp nhất"),
    "Eqpt Level Down": ("장비 레벨 다운", "裝備降級", "装备降级", "Hạ cấp trang bị"),
    "Eqpt Downgrade": ("장비 등급 하락", "裝備降階", "装备降阶", "Hạ bậc trang bị"),
    "EVO\nCOMBO": ("진화\n조합", "進化\n組合", "进化\n组合", "TIẾN HÓA\nKẾT HỢP"),
    "DNA": ("DNA", "DNA", "DNA", "DNA"),
    "CLEARED": ("클리어", "已通關", "已通关", "ĐÃ QUA"),
    "CLEAR PREVIOUS \nMODE TO UNLOCK": ("이전 모드를 \n클리어하면 해금", "通關前一個\n模式即可解鎖", "通关前一个\n模式即可解锁", "QUA CHẾ ĐỘ TRƯỚC \nĐỂ MỞ KHÓA"),
    "BY SLOT": ("부위순", "依部位", "按部位", "THEO Ô"),
    "BY LEVEL": ("레벨순", "依等級", "按等级", "THEO CẤP"),
    "BY GRADE": ("등급순", "依品階", "按品阶", "THEO BẬC"),
    "Add Option": ("추가 옵션", "附加屬性", "附加属性", "Thuộc tính thêm"),
    "<0>m <1>s": ("<0>분 <1>초", "<0>分<1>秒", "<0>分<1>秒", "<0>p <1>g"),
    "<0>s": ("<0>초", "<0>秒", "<0>秒", "<0>g"),
    "<0>h <1>m <2>s": ("<0>시간 <1>분 <2>초", "<0>時<1>分<2>秒", "<0>时<1>分<2>秒", "<0>h <1>p <2>g"),
    "Revive": ("부활", "復活", "复活", "Hồi sinh"),
    "Pause": ("일시정지", "暫停", "暂停", "Tạm dừng"),
    "GOTO": ("이동", "前往", "前往", "ĐẾN"),
    "Insufficient currency": ("재화가 부족합니다", "貨幣不足", "货币不足", "Không đủ tiền tệ"),
    "Common Key": ("일반 열쇠", "普通鑰匙", "普通钥匙", "Chìa khóa thường"),
    "Premium Key": ("프리미엄 열쇠", "高級鑰匙", "高级钥匙", "Chìa khóa cao cấp"),
    "Platinum Key": ("플래티넘 열쇠", "白金鑰匙", "白金钥匙", "Chìa khóa bạch kim"),
    "Premium": ("프리미엄", "高級", "高级", "Cao cấp"),
    "Platinum": ("플래티넘", "白金", "白金", "Bạch kim"),
    "FREE": ("무료", "免費", "免费", "MIỄN PHÍ"),
    "AD Free": ("광고 제거", "移除廣告", "移除广告", "Không quảng cáo"),
    "Ad Failed": ("광고를 불러오지 못했습니다", "廣告載入失敗", "广告加载失败", "Tải quảng cáo thất bại"),
    "Boss": ("보스", "頭目", "首领", "Trùm"),
    "Lv.": ("Lv.", "Lv.", "Lv.", "Cấp "),
    "Move to": ("이동", "前往", "前往", "Đi tới"),
    "Duration": ("지속 시간", "持續時間", "持续时间", "Thời gian"),
    "Random": ("무작위", "隨機", "随机", "Ngẫu nhiên"),
    "Combine": ("조합", "組合", "组合", "Kết hợp"),
    "Design": ("설계도", "設計圖", "设计图", "Bản vẽ"),
    "NORMAL": ("보통", "普通", "普通", "THƯỜNG"),
    "HARD": ("어려움", "困難", "困难", "KHÓ"),
    "CHALLENGE": ("도전", "挑戰", "挑战", "THỬ THÁCH"),
    # Enumeration names the screens show.
    "Common": ("일반", "普通", "普通", "Thường"),
    "Uncommon": ("고급", "優秀", "优秀", "Khá"),
    "Rare": ("희귀", "稀有", "稀有", "Hiếm"),
    "Epic": ("영웅", "史詩", "史诗", "Sử thi"),
    "Epic1": ("영웅1", "史詩1", "史诗1", "Sử thi 1"),
    "Epic2": ("영웅2", "史詩2", "史诗2", "Sử thi 2"),
    "Legend": ("전설", "傳說", "传说", "Huyền thoại"),
    "Legend1": ("전설1", "傳說1", "传说1", "Huyền thoại 1"),
    "Legend2": ("전설2", "傳說2", "传说2", "Huyền thoại 2"),
    "Legend3": ("전설3", "傳說3", "传说3", "Huyền thoại 3"),
    "Mythic": ("신화", "神話", "神话", "Thần thoại"),
    "Mythic1": ("신화1", "神話1", "神话1", "Thần thoại 1"),
    "Weapon": ("무기", "武器", "武器", "Vũ khí"),
    "Necklace": ("목걸이", "項鍊", "项链", "Dây chuyền"),
    "Gloves": ("장갑", "手套", "手套", "Găng tay"),
    "Armor": ("갑옷", "盔甲", "盔甲", "Giáp"),
    "Pants": ("바지", "褲子", "裤子", "Quần"),
    "Shoes": ("신발", "鞋子", "鞋子", "Giày"),
    "Easy": ("쉬움", "簡單", "简单", "Dễ"),
    "Normal": ("보통", "普通", "普通", "Thường"),
    "Hard": ("어려움", "困難", "困难", "Khó"),
    "Challenge": ("도전", "挑戰", "挑战", "Thử thách"),
    "Why didn't you come yesterday?\nYour next rewards were supposed to be Day<0>\nIf you can show me something fun, I'll forgive you": (
        "어제는 왜 안 왔어?\n원래 <0>일차 보상을 받을 차례였는데\n재미있는 걸 보여주면 용서해 줄게",
        "昨天怎麼沒來？\n本來該領第<0>天的獎勵了\n讓我看看有趣的東西，我就原諒你",
        "昨天怎么没来？\n本来该领第<0>天的奖励了\n让我看看有趣的东西，我就原谅你",
        "Sao hôm qua bạn không đến?\nLẽ ra bạn sẽ nhận thưởng Ngày<0>\nCho ta xem điều gì vui, ta sẽ tha thứ"),
    "<color=#FFC800>CLASS</color> <color=#e85bff>EPIC</color> EQUIPMENT\nGUARANTEED IN <color=#FFC800><0></color> OPENS": (
        "<color=#FFC800><0></color>회 안에\n<color=#e85bff>영웅</color> <color=#FFC800>등급</color> 장비 확정",
        "<color=#FFC800><0></color> 次內\n必得<color=#e85bff>史詩</color><color=#FFC800>級</color>裝備",
        "<color=#FFC800><0></color> 次内\n必得<color=#e85bff>史诗</color><color=#FFC800>级</color>装备",
        "TRANG BỊ <color=#FFC800>HẠNG</color> <color=#e85bff>SỬ THI</color>\nCHẮC CHẮN TRONG <color=#FFC800><0></color> LẦN MỞ"),
    "GET <color=#e85bff>EPIC</color> EQUIPMENT IN <color=#FFC800><0></color> OPENS": (
        "<color=#FFC800><0></color>회 안에 <color=#e85bff>영웅</color> 장비 획득",
        "<color=#FFC800><0></color> 次內獲得<color=#e85bff>史詩</color>裝備",
        "<color=#FFC800><0></color> 次内获得<color=#e85bff>史诗</color>装备",
        "NHẬN TRANG BỊ <color=#e85bff>SỬ THI</color> TRONG <color=#FFC800><0></color> LẦN MỞ"),
    "PREVIOUS ": ("이전 ", "上一個", "上一个", "TRƯỚC "),
    "d": ("일", "天", "天", "n"),
    "h": ("시간", "時", "时", "g"),
    "m": ("분", "分", "分", "p"),
    # Challenge modifiers by name.
    "Madness": ("광기", "瘋狂", "疯狂", "Điên loạn"),
    "Devastation": ("황폐", "毀滅", "毁灭", "Tàn phá"),
    "Rage": ("분노", "狂怒", "狂怒", "Thịnh nộ"),
    "Fear": ("공포", "恐懼", "恐惧", "Sợ hãi"),
    "Disaster": ("재앙", "災難", "灾难", "Thảm họa"),
}

# The stage HUD's windows: pause, level-up cards, skill box, damage statistics, shortage.
HUD_TEXTS = {
    "PAUSE": ("일시 정지", "暫停", "暂停", "TẠM DỪNG"),
    "CONTINUE": ("계속하기", "繼續", "继续", "TIẾP TỤC"),
    "SOUND": ("사운드", "聲音", "声音", "ÂM THANH"),
    "DAMAGE": ("피해량", "傷害", "伤害", "SÁT THƯƠNG"),
    "HOME": ("홈", "主頁", "主页", "TRANG CHỦ"),
    "Active Skill": ("액티브 스킬", "主動技能", "主动技能", "Kỹ năng chủ động"),
    "Passive Skill": ("패시브 스킬", "被動技能", "被动技能", "Kỹ năng bị động"),
    "LEVEL UP!": ("레벨 업!", "升級！", "升级！", "LÊN CẤP!"),
    "SKILL BOX": ("스킬 상자", "技能寶箱", "技能宝箱", "HỘP KỸ NĂNG"),
    "GAME PLAY": ("게임 플레이", "遊戲", "游戏", "CHƠI GAME"),
    "PURCHASE": ("구매", "購買", "购买", "MUA"),
    "II": ("II", "II", "II", "II"),
    "X": ("X", "X", "X", "X"),
}
for _en, _row in HUD_TEXTS.items():
    TEXTS.setdefault(_en, _row)

# The tutorial's dialog lines (scripts/gen-content's tutorial scripts).
TUTORIAL_TEXTS = {
    "Welcome to the last city standing": (
        "마지막으로 남은 도시에 오신 것을 환영합니다", "歡迎來到最後倖存的城市", "欢迎来到最后幸存的城市",
        "Chào mừng đến thành phố cuối cùng còn đứng vững"),
    "The dead are walking and only you can hold them back": (
        "죽은 자들이 걸어다니고 있고 그들을 막을 수 있는 건 당신뿐입니다", "死者四處遊蕩，只有你能擋住他們",
        "死者四处游荡，只有你能挡住他们", "Người chết đang đi lại và chỉ bạn mới ngăn được chúng"),
    "Tap START to head into your first stage": (
        "시작을 눌러 첫 스테이지로 출발하세요", "點擊開始，前往你的第一個關卡", "点击开始，前往你的第一个关卡",
        "Nhấn BẮT ĐẦU để vào màn đầu tiên"),
    "Drag anywhere on the screen to move": (
        "화면 아무 곳이나 드래그해서 이동하세요", "在畫面任意處拖曳即可移動", "在屏幕任意处拖动即可移动",
        "Kéo ở bất kỳ đâu trên màn hình để di chuyển"),
    "Your gun fires at the closest monster by itself": (
        "총은 가장 가까운 몬스터를 자동으로 쏩니다", "你的槍會自動射擊最近的怪物", "你的枪会自动射击最近的怪物",
        "Súng của bạn tự động bắn quái vật gần nhất"),
    "Collect the gems they drop to level up and pick new skills": (
        "몬스터가 떨어뜨린 보석을 모아 레벨을 올리고 새 스킬을 고르세요", "收集怪物掉落的寶石來升級並選擇新技能",
        "收集怪物掉落的宝石来升级并选择新技能", "Nhặt đá quý chúng rơi ra để lên cấp và chọn kỹ năng mới"),
    "Survive until the boss falls. Good luck!": (
        "보스가 쓰러질 때까지 살아남으세요. 행운을 빕니다!", "撐到首領倒下為止。祝你好運！", "撑到首领倒下为止。祝你好运！",
        "Hãy sống sót cho đến khi trùm gục ngã. Chúc may mắn!"),
    "Well done! You survived your first stage": (
        "잘했어요! 첫 스테이지에서 살아남았습니다", "做得好！你撐過了第一個關卡", "做得好！你撑过了第一个关卡",
        "Làm tốt lắm! Bạn đã sống sót qua màn đầu tiên"),
    "Equip better gear and clear more stages to grow stronger": (
        "더 좋은 장비를 장착하고 더 많은 스테이지를 클리어해 강해지세요", "裝備更好的裝備並通關更多關卡來變得更強",
        "装备更好的装备并通关更多关卡来变得更强", "Trang bị đồ tốt hơn và vượt thêm nhiều màn để mạnh hơn"),
}
for _en, _row in TUTORIAL_TEXTS.items():
    TEXTS.setdefault(_en, _row)

# The lobby's layouts: the home page, the tab bar, the placeholder pages and the popups.
LOBBY_TEXTS = {
    "START": ("시작", "開始", "开始", "BẮT ĐẦU"),
    "DAILY": ("출석", "簽到", "签到", "ĐIỂM DANH"),
    "PATROL": ("순찰", "巡邏", "巡逻", "TUẦN TRA"),
    "QUEST": ("퀘스트", "任務", "任务", "NHIỆM VỤ"),
    "MAIL": ("우편", "郵件", "邮件", "THƯ"),
    "PACK": ("패키지", "禮包", "礼包", "GÓI"),
    "SET": ("설정", "設定", "设置", "CÀI"),
    "SHOP": ("상점", "商店", "商店", "CỬA HÀNG"),
    "GEAR": ("장비", "裝備", "装备", "TRANG BỊ"),
    "EQUIPMENT": ("장비", "裝備", "装备", "TRANG BỊ"),
    "COMING SOON": ("준비 중", "即將推出", "即将推出", "SẮP RA MẮT"),
    "REWARDS": ("보상", "獎勵", "奖励", "PHẦN THƯỞNG"),
    "PROFILE": ("프로필", "個人資料", "个人资料", "HỒ SƠ"),
    "EDIT NAME": ("이름 변경", "修改名稱", "修改名称", "ĐỔI TÊN"),
    "NICKNAME": ("닉네임", "暱稱", "昵称", "BIỆT DANH"),
    "Nickname": ("닉네임", "暱稱", "昵称", "Biệt danh"),
    "Up to 15 characters": ("최대 15자", "最多 15 個字元", "最多 15 个字符", "Tối đa 15 ký tự"),
    "FREE (AD)": ("무료 (광고)", "免費（廣告）", "免费（广告）", "MIỄN PHÍ (QC)"),
    "PLAY": ("플레이", "開始", "开始", "CHƠI"),
    "NEW STAGE": ("새 스테이지", "新關卡", "新关卡", "MÀN MỚI"),
}
for _en, _row in LOBBY_TEXTS.items():
    TEXTS.setdefault(_en, _row)

# The challenge, patrol and attendance layouts.
CHALLENGE_TEXTS = {
    "CLEAR THE STAGE FIRST": ("스테이지를 먼저 클리어하세요", "請先通關此關卡", "请先通关此关卡", "HÃY VƯỢT MÀN NÀY TRƯỚC"),
    # The patrol popups.
    "PER HOUR": ("시간당", "每小時", "每小时", "MỖI GIỜ"),
    "QUICK PATROL": ("빠른 순찰", "快速巡邏", "快速巡逻", "TUẦN TRA NHANH"),
    "Get <0> minutes of patrol rewards at once": ("<0>분 순찰 보상을 즉시 획득", "立即獲得 <0> 分鐘的巡邏獎勵",
                                                  "立即获得 <0> 分钟的巡逻奖励", "Nhận ngay phần thưởng <0> phút tuần tra"),
    # The attendance popups.
    "DAILY REWARDS": ("출석 보상", "每日獎勵", "每日奖励", "PHẦN THƯỞNG HẰNG NGÀY"),
    "CONSECUTIVE LOGIN": ("연속 출석", "連續登入", "连续登录", "ĐĂNG NHẬP LIÊN TIẾP"),
    "Closing now resets your consecutive login days. Close anyway?": (
        "지금 닫으면 연속 출석 일수가 초기화됩니다. 그래도 닫을까요?", "現在關閉將重置連續登入天數。仍要關閉嗎？",
        "现在关闭将重置连续登录天数。仍要关闭吗？", "Đóng bây giờ sẽ đặt lại số ngày đăng nhập liên tiếp. Vẫn đóng?"),
}
for _en, _row in CHALLENGE_TEXTS.items():
    TEXTS.setdefault(_en, _row)

# The quest popup's layouts.
QUEST_TEXTS = {
    "CLAIM ALL": ("모두 받기", "全部領取", "全部领取", "NHẬN TẤT CẢ"),
    "GO": ("이동", "前往", "前往", "ĐI"),
}
for _en, _row in QUEST_TEXTS.items():
    TEXTS.setdefault(_en, _row)

# The merge screen's own labels.
MERGE_TEXTS = {
    "MERGE ALL": ("일괄 합성", "一鍵合成", "一键合成", "HỢP NHẤT TẤT CẢ"),
    "Choose the equipment to merge": ("합성할 장비를 선택하세요", "選擇要合成的裝備", "选择要合成的装备",
                                      "Chọn trang bị để hợp nhất"),
}
for _en, _row in MERGE_TEXTS.items():
    TEXTS.setdefault(_en, _row)

# The stage's end: the revive offer and the result screens.
STAGE_END_TEXTS = {
    "REVIVE?": ("부활하시겠습니까?", "要復活嗎？", "要复活吗？", "HỒI SINH?"),
    "REVIVE": ("부활", "復活", "复活", "HỒI SINH"),
    "FREE": ("무료", "免費", "免费", "MIỄN PHÍ"),
    "NO THANKS": ("괜찮습니다", "不用了", "不用了", "KHÔNG, CẢM ƠN"),
    "FAILED": ("실패", "失敗", "失败", "THẤT BẠI"),
    "CONGRATULATIONS!": ("축하합니다!", "恭喜！", "恭喜！", "CHÚC MỪNG!"),
    "TIME": ("시간", "時間", "时间", "THỜI GIAN"),
    "KILLS": ("처치", "擊殺", "击杀", "HẠ GỤC"),
    "REWARDS": ("보상", "獎勵", "奖励", "PHẦN THƯỞNG"),
    "BEST: 00:00": ("최고: 00:00", "最佳：00:00", "最佳：00:00", "TỐT NHẤT: 00:00"),
}
for _en, _row in STAGE_END_TEXTS.items():
    TEXTS.setdefault(_en, _row)

# The shop page, its purchases and its chest popups.
SHOP_TEXTS = {
    "SHOP": ("상점", "商店", "商店", "CỬA HÀNG"),
    "STARTER PACK": ("스타터 팩", "新手禮包", "新手礼包", "GÓI KHỞI ĐẦU"),
    "GEMS": ("보석", "寶石", "宝石", "ĐÁ QUÝ"),
    "CHESTS": ("상자", "寶箱", "宝箱", "RƯƠNG"),
    "DAILY SHOP": ("일일 상점", "每日商店", "每日商店", "CỬA HÀNG NGÀY"),
    "COMMON CHEST": ("일반 상자", "普通寶箱", "普通宝箱", "RƯƠNG THƯỜNG"),
    "PREMIUM CHEST": ("고급 상자", "高級寶箱", "高级宝箱", "RƯƠNG CAO CẤP"),
    "SOLD OUT": ("매진", "已售完", "已售完", "ĐÃ BÁN HẾT"),
    "SKIP": ("건너뛰기", "跳過", "跳过", "BỎ QUA"),
    "Tap to open": ("터치하여 열기", "點擊開啟", "点击开启", "Chạm để mở"),
    "AD": ("광고", "廣告", "广告", "QC"),
    "<0>HRS OF PATROL": ("순찰 <0>시간", "<0>小時巡邏", "<0>小时巡逻", "<0> GIỜ TUẦN TRA"),
    "<color=#FFC800>CLASS</color> <color=#e85bff>EPIC</color> EQUIPMENT\nGUARANTEED IN <color=#FFC800><0></color> OPENS": (
        "<color=#FFC800><0></color>회 열면 <color=#FFC800>클래스</color> <color=#e85bff>에픽</color> 장비 확정",
        "開啟 <color=#FFC800><0></color> 次必得 <color=#FFC800>等級</color> <color=#e85bff>史詩</color> 裝備",
        "开启 <color=#FFC800><0></color> 次必得 <color=#FFC800>等级</color> <color=#e85bff>史诗</color> 装备",
        "ĐẢM BẢO TRANG BỊ <color=#e85bff>SỬ THI</color> <color=#FFC800>HẠNG</color> SAU <color=#FFC800><0></color> LẦN MỞ"),
    "GET <color=#e85bff>EPIC</color> EQUIPMENT IN <color=#FFC800><0></color> OPENS": (
        "<color=#FFC800><0></color>회 열면 <color=#e85bff>에픽</color> 장비 획득",
        "開啟 <color=#FFC800><0></color> 次獲得 <color=#e85bff>史詩</color> 裝備",
        "开启 <color=#FFC800><0></color> 次获得 <color=#e85bff>史诗</color> 装备",
        "NHẬN TRANG BỊ <color=#e85bff>SỬ THI</color> SAU <color=#FFC800><0></color> LẦN MỞ"),
}
for _en, _row in SHOP_TEXTS.items():
    TEXTS.setdefault(_en, _row)
